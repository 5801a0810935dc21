// The open marked-content sequences (BMC/BDC up to their EMC) of the page being displayed on the
// calling thread, kept with what text drawing needs of their operands.
#pragma once

class Dict;

namespace quillon {

// A BMC (properties null) or BDC operator: opens a sequence.
void beginMarkedContent(const char* name, Dict* properties);
// An EMC operator: closes the newest open sequence; nothing when none is open.
void endMarkedContent();

// True while a sequence tagged PointText whose properties hold Vertical with the integer 1 is open:
// text inside it is written vertically.
bool markedContentIsVertical();

// Forgets every open sequence. The engine drops the sequences a page leaves open when the page
// ends without telling the device, so each page starts from none.
void clearMarkedContent();

} // namespace quillon
