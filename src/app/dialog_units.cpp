#include "app/dialog_units.h"

#include <QFontMetricsF>
#include <QString>

#include <cmath>

namespace quillon {

QSize dialogUnitsToPixels(const QFont& font, QSize units) {
    const QFontMetricsF metrics(font);
    // The average width of the 52 Latin letters, as the classic dialog layout measures it.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double charWidth = metrics.horizontalAdvance(letters) / letters.size();
    const double charHeight = metrics.height();
    return {static_cast<int>(std::lround(units.width() * charWidth / 4)),
            static_cast<int>(std::lround(units.height() * charHeight / 8))};
}

} // namespace quillon
