#include "app/sheet/property_page.h"

#include <QLabel>
#include <QSlider>

namespace quillon {

CPropertyPage::CPropertyPage(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {}

void CPropertyPage::activate() {
    if (m_shown)
        return;
    m_shown = true;
    OnInitDialog();
}

bool CPropertyPage::UpdateData(bool saveAndValidate) {
    return DoDataExchange(DataExchange(saveAndValidate));
}

void CPropertyPage::followSlider(const QSlider* slider, QLabel* label, int& value, QString& text) {
    UpdateData(true);
    // A moved slider tells its action before it takes the new value: the label follows where it stands.
    value = slider->sliderPosition();
    text = percentText(value);
    label->setText(text);
}

} // namespace quillon
