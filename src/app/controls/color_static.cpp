/*
 * A QLabel whose colours and weight are changed by copying its palette or font, altering one entry
 * and setting the copy back. The constructor turns on background filling, without which the Window
 * colour set by setBackgroundColour would not be painted.
 */
#include "app/controls/color_static.h"

#include <QApplication>

namespace quillon {

CColorStatic::CColorStatic(QWidget* parent) : QLabel(parent) {
    setFont(QApplication::font());
    setAutoFillBackground(true);
    setBackgroundColour(palette().color(QPalette::Button));
}

void CColorStatic::setTextColour(const QColor& colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
}

void CColorStatic::setBackgroundColour(const QColor& colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colour);
    setPalette(colours);
}

void CColorStatic::setBold(bool bold) {
    QFont labelFont = font();
    labelFont.setWeight(bold ? QFont::Bold : QFont::Normal);
    setFont(labelFont);
}

void CColorStatic::setSunken(bool sunken) {
    // NoFrame draws no edge at any line width.
    setFrameStyle(sunken ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    setLineWidth(1);
}

} // namespace quillon
