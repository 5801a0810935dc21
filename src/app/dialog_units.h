// Sizes given in dialog units, turned into pixels with the font a window is drawn in.
#pragma once

#include <QSize>

class QFont;

namespace quillon {

// A dialog unit is a quarter of the font's average character width across and an eighth of its
// height down, so a window laid out in these units grows with its font.
QSize dialogUnitsToPixels(const QFont& font, QSize units);

} // namespace quillon
