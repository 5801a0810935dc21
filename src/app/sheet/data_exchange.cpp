/*
 * Each binding copies one value in the direction fixed at construction: from the member into its
 * control when loading, from the control into the member when saving. Only the integer binding can
 * fail, and only when saving. It parses with parseFieldInteger and checks the range; on failure it
 * warns through tellUser and leaves the member as it was.
 */
#include "app/sheet/data_exchange.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSlider>

#include <limits>

namespace quillon {

namespace {

// The box is modal and parented to the field's window, so the focus and selection change only
// after it closes.
void tellUser(QLineEdit* field, const QString& message) {
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), message, QMessageBox::Ok,
                    field->window());
    box.exec();
    // The user goes straight back to the field to correct it.
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

} // namespace

// Any nonzero member checks the box; saving stores exactly 0 or 1.
void DataExchange::check(QAbstractButton* box, int& value) const {
    if (m_save)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

void DataExchange::index(QComboBox* box, int& value) const {
    if (m_save)
        value = box->currentIndex();
    else
        box->setCurrentIndex(value);
}

void DataExchange::position(QSlider* slider, int& value) const {
    if (m_save)
        value = slider->value();
    else
        slider->setValue(value);
}

void DataExchange::text(QLabel* label, QString& value) const {
    if (m_save)
        value = label->text();
    else
        label->setText(value);
}

void DataExchange::text(QLineEdit* field, QString& value) const {
    if (m_save)
        value = field->text();
    else
        field->setText(value);
}

bool DataExchange::integer(QLineEdit* field, int& value, int lowest, int highest) const {
    // Loading writes the number as decimal text without checking it against lowest and highest.
    if (!m_save) {
        field->setText(QString::number(value));
        return true;
    }
    const std::optional<int> typed = parseFieldInteger(field->text());
    if (!typed) {
        tellUser(field, QStringLiteral("Please enter an integer."));
        return false;
    }
    // With the range 1 to 100000, the text "0" parses but fails here, and the message names 1 and
    // 100000.
    if (*typed < lowest || *typed > highest) {
        tellUser(field,
                 QStringLiteral("Please enter an integer between %1 and %2.").arg(lowest).arg(highest));
        return false;
    }
    value = *typed;
    return true;
}

std::optional<int> parseFieldInteger(const QString& text) {
    static const QRegularExpression integer(QStringLiteral("^\\s*([+-]?)([0-9]+)\\s*$"));
    const QRegularExpressionMatch match = integer.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const bool negative = match.captured(1) == QLatin1String("-");
    bool fits = false;
    const qlonglong magnitude = match.captured(2).toLongLong(&fits);
    constexpr qlonglong kLargest = std::numeric_limits<int>::max();
    // For "-2147483648" the magnitude is 2147483648, above INT_MAX, so INT_MIN is returned, which
    // is its exact value. Digits too many for qlonglong clear fits and are clamped the same way.
    if (!fits || magnitude > kLargest)
        return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    // Here the magnitude is at most INT_MAX, so its negation still fits an int.
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace quillon
