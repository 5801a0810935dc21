/*
 * Settings page for the spacing between characters and two switches. OnInitDialog reads the three
 * settings into the members and fills the controls through UpdateData(false). DoDataExchange moves
 * values between controls and members and refuses a spacing outside 0 to 50. OnOK writes the
 * members back. The spin buttons are tied to the spacing field and share that same range.
 */
#include "app/sheet/char_position_page.h"

#include "app/sheet/spin_buttons.h"
#include "settings/settings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace quillon {

namespace {

// The one range used both by the spin buttons and by the check in DoDataExchange, so both accept
// exactly 0 to 50.
constexpr int kLowestSpacing = 0;
constexpr int kHighestSpacing = 50;

} // namespace

CCharPositionPage::CCharPositionPage(QWidget* parent)
    : CPropertyPage(QStringLiteral("Zeichen-Positionierung"), parent), m_spacing(new QLineEdit),
      m_spin(new SpinButtons), m_automatic(new QCheckBox(QStringLiteral("Abstände automatisch verarbeiten"))),
      m_fitWidth(new QCheckBox(QStringLiteral("Textzeilen auf die Breite im PDF einpassen"))) {
    m_spacing->setObjectName(QStringLiteral("ctl1004"));
    // Only digits can be typed; an emptied field is still caught when the page is left.
    m_spacing->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_spacing));
    // Wide enough for five digits plus 12 pixels, measured with the field's own font.
    m_spacing->setFixedWidth(m_spacing->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    m_spin->setObjectName(QStringLiteral("ctl1035"));
    m_automatic->setObjectName(QStringLiteral("ctl1045"));
    m_fitWidth->setObjectName(QStringLiteral("ctl1047"));

    auto* spacingRow = new QHBoxLayout;
    spacingRow->addWidget(new QLabel(QStringLiteral("Abstand zwischen Zeichen (Einheit: Pixel)")));
    spacingRow->addSpacing(8);
    auto* field = new QHBoxLayout;
    // No gap between field and spin buttons, so the two sit together as one control.
    field->setSpacing(0);
    field->addWidget(m_spacing);
    field->addWidget(m_spin);
    spacingRow->addLayout(field);
    spacingRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(spacingRow);
    layout->addWidget(m_automatic);
    layout->addWidget(m_fitWidth);
    layout->addStretch(1);
}

void CCharPositionPage::OnInitDialog() {
    m_iCharSpaces = settings::read(settings::CharSpaces);
    m_bCheckSpaces = settings::read(settings::CheckSpaces);
    m_bFitTextWidth = settings::read(settings::FitTextWidth);
    // Buddy and range are set before UpdateData(false) puts m_iCharSpaces into the field.
    m_spin->setBuddy(m_spacing);
    m_spin->setRange(kLowestSpacing, kHighestSpacing);
    UpdateData(false);
}

bool CCharPositionPage::DoDataExchange(const DataExchange& exchange) {
    // A spacing outside 0 to 50, say 60, ends the exchange with false before either check box is
    // exchanged.
    if (!exchange.integer(m_spacing, m_iCharSpaces, kLowestSpacing, kHighestSpacing))
        return false;
    exchange.check(m_automatic, m_bCheckSpaces);
    exchange.check(m_fitWidth, m_bFitTextWidth);
    return true;
}

void CCharPositionPage::OnOK() {
    settings::write(settings::CharSpaces, m_iCharSpaces);
    // The check members are written as bool through != 0.
    settings::write(settings::CheckSpaces, m_bCheckSpaces != 0);
    settings::write(settings::FitTextWidth, m_bFitTextWidth != 0);
}

} // namespace quillon
