/*
 * Loads the title mode, title, background colour, keywords and home-page link from the settings,
 * shows them, and writes all six back on OK. Only the text and check-box values go through
 * DataExchange. The radio-button slots set m_iPageTitle directly, and the colour dialog sets
 * m_clBackground. showTitleControls keeps the radio buttons and the enabled state of the title and
 * address fields in step with those members.
 */
#include "app/sheet/html_page.h"

#include "app/sheet/colour_swatch.h"
#include "settings/settings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quillon {

namespace {

// Stored colours hold red in bits 0-7, green in 8-15 and blue in 16-23.
QColor fromColourReference(int value) {
    // For example, 0x0080ff gives red 255, green 128 and blue 0; bits above 23 are ignored.
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

int toColourReference(const QColor& colour) {
    // This is the inverse of fromColourReference, and the colour's alpha is dropped.
    return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

// The 20-pixel lead shows that the widget belongs to the choice above it.
QHBoxLayout* indented(QWidget* widget) {
    auto* row = new QHBoxLayout;
    row->addSpacing(20);
    row->addWidget(widget);
    return row;
}

} // namespace

CHTMLPage::CHTMLPage(QWidget* parent)
    : CPropertyPage(QStringLiteral("HTML Optionen"), parent),
      m_fileNameTitle(new QRadioButton(QStringLiteral("Den Dateinamen als HTML Seitentitel nutzen"))),
      m_ownTitle(new QRadioButton(QStringLiteral("Folgenden Seitentitel nutzen"))), m_title(new QLineEdit),
      m_homepage(new QCheckBox(QStringLiteral("Die Homepage URL in den  \"Seitenindex\" eintragen"))),
      m_address(new QLineEdit), m_keywords(new QLineEdit),
      m_chooseColour(new QPushButton(QStringLiteral("Hintergrundfarbe"))), m_swatch(new ColourSwatch) {
    m_fileNameTitle->setObjectName(QStringLiteral("ctl1037"));
    m_ownTitle->setObjectName(QStringLiteral("ctl1038"));
    // The page sets both buttons itself, so a stored mode it does not know can leave both empty.
    m_fileNameTitle->setAutoExclusive(false);
    m_ownTitle->setAutoExclusive(false);
    m_title->setObjectName(QStringLiteral("ctl1004"));
    m_homepage->setObjectName(QStringLiteral("ctl1044"));
    m_address->setObjectName(QStringLiteral("ctl1043"));
    m_keywords->setObjectName(QStringLiteral("ctl1005"));
    m_chooseColour->setObjectName(QStringLiteral("ctl1039"));
    m_swatch->setObjectName(QStringLiteral("ctl1040"));
    // The swatch is twice as wide as the button is high, and as high as the button.
    m_swatch->setFixedSize(m_chooseColour->sizeHint().height() * 2, m_chooseColour->sizeHint().height());

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(m_chooseColour);
    colourRow->addWidget(m_swatch);
    colourRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fileNameTitle);
    layout->addWidget(m_ownTitle);
    layout->addLayout(indented(m_title));
    layout->addSpacing(6);
    layout->addWidget(m_homepage);
    layout->addLayout(indented(m_address));
    layout->addSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("(META) Schlüsselwörter für HTML Seiten definieren")));
    layout->addWidget(m_keywords);
    layout->addSpacing(6);
    layout->addLayout(colourRow);
    layout->addStretch(1);

    // clicked comes only from the user, not from setChecked, so showTitleControls setting the
    // buttons does not call these slots again.
    connect(m_fileNameTitle, &QRadioButton::clicked, this, &CHTMLPage::OnFileNameTitle);
    connect(m_ownTitle, &QRadioButton::clicked, this, &CHTMLPage::OnOwnTitle);
    connect(m_homepage, &QCheckBox::clicked, this, &CHTMLPage::OnHomepage);
    connect(m_chooseColour, &QPushButton::clicked, this, &CHTMLPage::OnBackgroundColour);
}

void CHTMLPage::OnInitDialog() {
    m_iPageTitle = settings::read(settings::PageTitleType);
    m_szPageTitle = QString::fromStdString(settings::read(settings::PageTitle));
    m_clBackground = settings::read(settings::BackgroundColor);
    m_szPageKeywords = QString::fromStdString(settings::read(settings::PageKeywords));
    m_bHomepageURL = settings::read(settings::HomepageUrlEnabled);
    // Unlike the site writer, the page offers the product's own address when none is stored.
    settings::TextKey offeredAddress = settings::HomepageUrl;
    offeredAddress.defaultValue = settings::ProductHomepage;
    m_strHomepageURL = QString::fromStdString(settings::read(offeredAddress));
    // showTitleControls works from the members alone, so it can run before UpdateData(false) fills
    // the controls.
    showTitleControls();
    m_swatch->setColour(fromColourReference(m_clBackground));
    UpdateData(false);
}

// Only text and check-box values are bound and none of them is checked, so this pass cannot fail.
bool CHTMLPage::DoDataExchange(const DataExchange& exchange) {
    exchange.text(m_title, m_szPageTitle);
    exchange.check(m_homepage, m_bHomepageURL);
    exchange.text(m_address, m_strHomepageURL);
    exchange.text(m_keywords, m_szPageKeywords);
    return true;
}

void CHTMLPage::OnOK() {
    settings::write(settings::PageTitleType, m_iPageTitle);
    settings::write(settings::PageTitle, m_szPageTitle.toStdString());
    settings::write(settings::BackgroundColor, m_clBackground);
    settings::write(settings::PageKeywords, m_szPageKeywords.toStdString());
    settings::write(settings::HomepageUrlEnabled, m_bHomepageURL != 0);
    settings::write(settings::HomepageUrl, m_strHomepageURL.toStdString());
}

void CHTMLPage::OnFileNameTitle() {
    m_iPageTitle = 0;
    showTitleControls();
}

void CHTMLPage::OnOwnTitle() {
    m_iPageTitle = 1;
    showTitleControls();
}

void CHTMLPage::OnHomepage() {
    // Reads the check box into m_bHomepageURL before the address field is enabled from it; the
    // text fields are read back too.
    UpdateData(true);
    showTitleControls();
}

void CHTMLPage::OnBackgroundColour() {
    const QColor chosen = QColorDialog::getColor(fromColourReference(m_clBackground), this);
    // An invalid colour means the dialog was cancelled, so the member and the swatch stay as they
    // were.
    if (!chosen.isValid())
        return;
    m_clBackground = toColourReference(chosen);
    m_swatch->setColour(chosen);
}

void CHTMLPage::showTitleControls() {
    // Any other mode leaves both buttons and the title field as they are; with auto-exclusion off,
    // neither button is checked on first showing.
    if (m_iPageTitle == 0 || m_iPageTitle == 1) {
        m_fileNameTitle->setChecked(m_iPageTitle == 0);
        m_ownTitle->setChecked(m_iPageTitle == 1);
        m_title->setEnabled(m_iPageTitle == 1);
    }
    // Only exactly 1 enables the field, and the check-box binding saves 0 or 1.
    m_address->setEnabled(m_bHomepageURL == 1);
}

} // namespace quillon
