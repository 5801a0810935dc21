/*
 * Paints the progress bar itself: plain background when empty or full, otherwise gradient bands
 * from the left up to the filled share followed by background, with an optional centred
 * percentage.
 */
#include "app/controls/gradient_progress.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace quillon {

CGradientProgressCtrl::CGradientProgressCtrl(QWidget* parent)
    : QProgressBar(parent), m_background(palette().color(QPalette::Button)) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    // Every pixel is painted on each update, so the background need not be erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CGradientProgressCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect bar = rect();
    const int lower = minimum();
    const int upper = maximum();
    const int position = value();
    // Positions at or beyond either end show only the background, so a full bar is never drawn as
    // a complete gradient.
    if (position <= lower || position >= upper) {
        painter.fillRect(bar, m_background);
        return;
    }

    // One band per step of the colour component that changes most, so neighbours differ by one level.
    const int redRun = m_end.red() - m_start.red();
    const int greenRun = m_end.green() - m_start.green();
    const int blueRun = m_end.blue() - m_start.blue();
    // The trailing 1 keeps at least one band when start and end colours are equal, so the
    // divisions below never divide by zero.
    const int bands = std::max({std::abs(redRun), std::abs(greenRun), std::abs(blueRun), 1});
    const int width = bar.width();
    const double share = double(position - lower) / double(upper - lower);
    const double filledTo = share * width;
    for (int i = 0; i < bands; ++i) {
        const int left = i * width / bands;
        const int right = (i + 1) * width / bands;
        const QColor colour(m_start.red() + i * redRun / bands, m_start.green() + i * greenRun / bands,
                            m_start.blue() + i * blueRun / bands);
        painter.fillRect(QRect(left, 0, right - left, bar.height()), colour);
        // Filling goes in whole bands: with width 510 and 255 bands of 2 pixels, 50% gives
        // filledTo 255, so bands 0 to 127 are drawn and background starts at 256.
        if (right > filledTo) {
            painter.fillRect(QRect(right, 0, width - right, bar.height()), m_background);
            break;
        }
    }

    if (isTextVisible()) {
        painter.setPen(m_text);
        painter.setFont(font());
        painter.drawText(bar, Qt::AlignCenter | Qt::TextSingleLine,
                         QString::asprintf("%.0f%%", share * 100.0));
    }
}

} // namespace quillon
