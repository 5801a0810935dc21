#include "app/sheet/colour_swatch.h"

#include <QPainter>

namespace quillon {

ColourSwatch::ColourSwatch(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Sunken); // a box drawn sunken is Qt's etched frame
    setLineWidth(1);
}

void ColourSwatch::setColour(const QColor& colour) {
    m_colour = colour;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // From (2, 2) up to, not including, (width - 3, height - 3).
    painter.fillRect(QRect(QPoint(2, 2), QPoint(width() - 4, height() - 4)), m_colour);
}

} // namespace quillon
