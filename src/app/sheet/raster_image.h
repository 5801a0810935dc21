// The JPEG page: the quality and the grey levels of the page pictures.
#pragma once

#include "app/sheet/property_page.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace quillon {

class CRasterImage : public CPropertyPage {
    Q_OBJECT
  public:
    explicit CRasterImage(QWidget* parent = nullptr);

    void OnOK() override;

  protected:
    void OnInitDialog() override;
    bool DoDataExchange(const DataExchange& exchange) override;

  private:
    void OnHScroll();

    QSlider* m_slider;
    QLabel* m_qualityLabel;
    QCheckBox* m_grayscale;

    QString m_strQuality;
    int m_bGrayscale = 0;
    int m_iJPGQuality = 75;
};

} // namespace quillon
