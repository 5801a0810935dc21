/*
 * Loads the page range, zoom, one-page, picture-removal and preview settings, shows them and
 * writes them all back on OK. When the page is left, DataExchange::integer checks From and To
 * against kLowestPage to kHighestPage. The slider is limited to kLowestZoom to kHighestZoom, and
 * its label follows it through followSlider. The range list enables its dependent fields through
 * showRangeFields, and the one-page box does so through OnOnePage.
 */
#include "app/sheet/options_dlg.h"

#include "settings/settings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace quillon {

namespace {

constexpr int kLowestPage = 1;
constexpr int kHighestPage = 100000;
constexpr int kLowestZoom = 50;
constexpr int kHighestZoom = 200;

} // namespace

COptionsDlg::COptionsDlg(QWidget* parent)
    : CPropertyPage(QStringLiteral("Allgemein"), parent), m_comboBox(new QComboBox), m_from(new QLineEdit),
      m_to(new QLineEdit), m_slider(new QSlider(Qt::Horizontal)),
      m_zoomLabel(new QLabel(QStringLiteral("100%"))),
      m_onePage(new QCheckBox(QStringLiteral("Als zusammenhängende HTML-Seite generieren"))),
      m_removePics(new QCheckBox(QStringLiteral("Alle Bilder löschen"))),
      m_view(new QCheckBox(QStringLiteral("Nach Konvertierung ansehen"))) {
    m_comboBox->setObjectName(QStringLiteral("ctl1003"));
    m_comboBox->addItems({QStringLiteral("Alle"), QStringLiteral("Einzelne Seiten")});
    m_from->setObjectName(QStringLiteral("ctl1004"));
    m_to->setObjectName(QStringLiteral("ctl1005"));
    m_slider->setObjectName(QStringLiteral("ctl1006"));
    m_zoomLabel->setObjectName(QStringLiteral("ctl1018"));
    // The label is wide enough for the widest text, "200%", plus 4 pixels, so the row does not
    // shift as the percentage changes.
    m_zoomLabel->setMinimumWidth(m_zoomLabel->fontMetrics().horizontalAdvance(QStringLiteral("200%")) + 4);
    m_onePage->setObjectName(QStringLiteral("ctl1033"));
    m_removePics->setObjectName(QStringLiteral("ctl1036"));
    m_view->setObjectName(QStringLiteral("ctl1011"));
    auto* zoomCaption = new QLabel(QStringLiteral("Zoomfaktor für Ausgabeseite:"));
    zoomCaption->setObjectName(QStringLiteral("ctl1030"));

    auto* range = new QGroupBox(QStringLiteral("Seitenabfolge"));
    auto* rangeRow = new QHBoxLayout(range);
    rangeRow->addWidget(m_comboBox);
    rangeRow->addSpacing(12);
    rangeRow->addWidget(new QLabel(QStringLiteral("Von:")));
    rangeRow->addWidget(m_from);
    rangeRow->addWidget(new QLabel(QStringLiteral("Bis:")));
    rangeRow->addWidget(m_to);

    auto* output = new QGroupBox(QStringLiteral("Ausgabe-Optionen"));
    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(m_slider, 1);
    zoomRow->addWidget(m_zoomLabel);
    auto* removeRow = new QHBoxLayout;
    removeRow->addSpacing(20); // belongs to the one-page choice above it
    removeRow->addWidget(m_removePics);
    auto* outputColumn = new QVBoxLayout(output);
    outputColumn->addWidget(zoomCaption);
    outputColumn->addLayout(zoomRow);
    outputColumn->addWidget(m_onePage);
    outputColumn->addLayout(removeRow);
    outputColumn->addWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(range);
    layout->addWidget(output);
    layout->addStretch(1);

    connect(m_slider, &QSlider::actionTriggered, this, &COptionsDlg::OnHScroll);
    connect(m_comboBox, &QComboBox::activated, this, &COptionsDlg::OnSelchangeRange);
    connect(m_onePage, &QCheckBox::clicked, this, &COptionsDlg::OnOnePage);
}

void COptionsDlg::OnInitDialog() {
    m_iZoom = settings::read(settings::Zoom);
    // The range is set first because QSlider clamps to it: a stored zoom of 300 puts the slider at
    // 200, while m_iZoom keeps 300 until the slider is read back.
    m_slider->setRange(kLowestZoom, kHighestZoom);
    m_slider->setValue(m_iZoom);
    m_strZoom = percentText(m_iZoom);
    m_iRangeType = settings::read(settings::PageRangeType);
    m_iFrom = settings::read(settings::PageFrom);
    m_iTo = settings::read(settings::PageTo);
    m_bView = settings::read(settings::Preview);
    m_bOnePage = settings::read(settings::GenerateInOneHtmlPage);
    m_bRemovePics = settings::read(settings::RemovePics);
    // The enabled states come from the members, before UpdateData(false) fills the controls.
    showRangeFields();
    m_removePics->setEnabled(m_bOnePage == 1);
    UpdateData(false);
}

bool COptionsDlg::DoDataExchange(const DataExchange& exchange) {
    exchange.index(m_comboBox, m_iRangeType);
    // Both numbers are checked whatever the range type, even while their fields are disabled. If
    // From fails, To is not read, and neither are the slider and check boxes; m_iRangeType has
    // already been read.
    if (!exchange.integer(m_from, m_iFrom, kLowestPage, kHighestPage) ||
        !exchange.integer(m_to, m_iTo, kLowestPage, kHighestPage))
        return false;
    exchange.position(m_slider, m_iZoom);
    // Saving reads the label's text back into m_strZoom.
    exchange.text(m_zoomLabel, m_strZoom);
    exchange.check(m_onePage, m_bOnePage);
    exchange.check(m_removePics, m_bRemovePics);
    exchange.check(m_view, m_bView);
    return true;
}

void COptionsDlg::OnOK() {
    settings::write(settings::PageRangeType, m_iRangeType);
    settings::write(settings::PageFrom, m_iFrom);
    settings::write(settings::PageTo, m_iTo);
    settings::write(settings::Zoom, m_iZoom);
    settings::write(settings::Preview, m_bView != 0);
    settings::write(settings::GenerateInOneHtmlPage, m_bOnePage != 0);
    settings::write(settings::RemovePics, m_bRemovePics != 0);
}

void COptionsDlg::OnHScroll() {
    followSlider(m_slider, m_zoomLabel, m_iZoom, m_strZoom);
}

void COptionsDlg::OnSelchangeRange() {
    // If the pass fails on a number field the warning is shown, and the range type is still taken
    // from the list, so the fields' enabled state follows the new choice.
    UpdateData(true);
    m_iRangeType = m_comboBox->currentIndex();
    showRangeFields();
}

void COptionsDlg::OnOnePage() {
    UpdateData(true);
    // m_onePage is exchanged after the number fields, so a failed pass would leave m_bOnePage
    // stale; it is read from the box directly instead.
    m_bOnePage = m_onePage->isChecked() ? 1 : 0;
    // A picture-free page only exists in one-page mode; the stored choice is kept all the same.
    m_removePics->setEnabled(m_bOnePage == 1);
}

void COptionsDlg::showRangeFields() {
    // Any type other than 0, including the initial -1, enables both fields.
    m_from->setEnabled(m_iRangeType != 0);
    m_to->setEnabled(m_iRangeType != 0);
}

} // namespace quillon
