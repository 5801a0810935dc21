// Whether the X display the environment names can really be reached. A DISPLAY that names a server
// nobody runs, or one that turns the program away, is no screen: a window could never open there,
// and the run must go on as it would without any display.
#pragma once

namespace quillon {

// False only when a window would open on X (DISPLAY set, no Wayland display, no other Qt platform
// chosen) and the X server named there does not accept a connection. It connects to that server,
// so it is asked only where a window would otherwise be started.
bool XDisplayReachable();

} // namespace quillon
