/*
 * Edits the JPEG quality, from 1 to 100, and a greyscale flag on a property page. OnInitDialog
 * loads both from the settings, sets up the slider and then calls UpdateData(false);
 * DoDataExchange pairs each control with its member. Each slider action runs OnHScroll, which
 * hands the slider, the label and both quality members to followSlider. OnOK writes the members
 * back to the settings.
 */
#include "app/sheet/raster_image.h"

#include "settings/settings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>

namespace quillon {

namespace {

constexpr int kLowestQuality = 1;
constexpr int kHighestQuality = 100;

} // namespace

CRasterImage::CRasterImage(QWidget* parent)
    : CPropertyPage(QStringLiteral("JPEG-Qualität"), parent), m_slider(new QSlider(Qt::Horizontal)),
      m_qualityLabel(new QLabel(QStringLiteral("100%"))),
      m_grayscale(new QCheckBox(QStringLiteral("Graustufen"))) {
    m_slider->setObjectName(QStringLiteral("ctl1007"));
    m_qualityLabel->setObjectName(QStringLiteral("ctl1019"));
    // The label is as wide as its widest text, "100%", plus four pixels, so the row does not shift
    // when the text shrinks to something like "9%".
    m_qualityLabel->setMinimumWidth(m_qualityLabel->fontMetrics().horizontalAdvance(QStringLiteral("100%")) +
                                    4);
    m_grayscale->setObjectName(QStringLiteral("ctl1042"));

    auto* group = new QGroupBox(QStringLiteral("JPEG-Einstellungen"));
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(m_slider, 1);
    qualityRow->addWidget(m_qualityLabel);
    auto* column = new QVBoxLayout(group);
    column->addWidget(new QLabel(QStringLiteral("Ausgabe in JPEG-Qualität:")));
    column->addLayout(qualityRow);
    column->addWidget(m_grayscale);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);

    connect(m_slider, &QSlider::actionTriggered, this, &CRasterImage::OnHScroll);
}

void CRasterImage::OnInitDialog() {
    m_iJPGQuality = settings::read(settings::JpgQuality);
    m_bGrayscale = settings::read(settings::Grayscale);
    m_strQuality = percentText(m_iJPGQuality);
    // The range is set before the value because QSlider clamps to its current range: with the
    // default 0 to 99, a stored 100 would become 99.
    m_slider->setRange(kLowestQuality, kHighestQuality);
    m_slider->setValue(m_iJPGQuality);
    UpdateData(false);
}

bool CRasterImage::DoDataExchange(const DataExchange& exchange) {
    exchange.position(m_slider, m_iJPGQuality);
    exchange.text(m_qualityLabel, m_strQuality);
    exchange.check(m_grayscale, m_bGrayscale);
    return true;
}

void CRasterImage::OnOK() {
    settings::write(settings::JpgQuality, m_iJPGQuality);
    // m_bGrayscale is an int; the comparison turns it into the bool the setting stores.
    settings::write(settings::Grayscale, m_bGrayscale != 0);
}

void CRasterImage::OnHScroll() {
    followSlider(m_slider, m_qualityLabel, m_iJPGQuality, m_strQuality);
}

} // namespace quillon
