#include "app/display_connection.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace quillon {

namespace {

bool nonEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt opens its window on X for DISPLAY unless a Wayland display is in use or the user chose
// another platform; "xcb:options" names the X platform with its options.
bool windowOpensOnX() {
    if (!nonEmpty("DISPLAY") || nonEmpty("WAYLAND_DISPLAY"))
        return false;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return !platform || !*platform || std::string_view(platform, std::strcspn(platform, ":")) == "xcb";
}

struct LibraryCloser {
    void operator()(void* library) const { ::dlclose(library); }
};

// The X library is opened only here, when a window is about to be started: the window's platform
// loads it anyway, and a run without window never maps it.
struct XcbConnection;
using XcbConnect = XcbConnection* (*)(const char* display, int* screen);
using XcbConnectionHasError = int (*)(XcbConnection*);
using XcbDisconnect = void (*)(XcbConnection*);

} // namespace

bool XDisplayReachable() {
    if (!windowOpensOnX())
        return true;
    const std::unique_ptr<void, LibraryCloser> xcb(::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL));
    // Without the X library Qt's X platform cannot start either.
    if (!xcb)
        return false;
    const auto connect = reinterpret_cast<XcbConnect>(::dlsym(xcb.get(), "xcb_connect"));
    const auto hasError =
        reinterpret_cast<XcbConnectionHasError>(::dlsym(xcb.get(), "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<XcbDisconnect>(::dlsym(xcb.get(), "xcb_disconnect"));
    if (!connect || !hasError || !disconnect)
        return false;
    // A failed connection is an error object, not null; releasing it is still the caller's part.
    const std::unique_ptr<XcbConnection, XcbDisconnect> connection(connect(nullptr, nullptr), disconnect);
    return connection && hasError(connection.get()) == 0;
}

} // namespace quillon
