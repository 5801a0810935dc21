// The general settings page: which pages to convert, the zoom, one continuous page and viewing the result.
#pragma once

#include "app/sheet/property_page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace quillon {

class COptionsDlg : public CPropertyPage {
    Q_OBJECT
  public:
    explicit COptionsDlg(QWidget* parent = nullptr);

    void OnOK() override;

  protected:
    void OnInitDialog() override;
    bool DoDataExchange(const DataExchange& exchange) override;

  private:
    void OnHScroll();
    void OnSelchangeRange();
    void OnOnePage();
    void showRangeFields();

    QComboBox* m_comboBox;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QSlider* m_slider;
    QLabel* m_zoomLabel;
    QCheckBox* m_onePage;
    QCheckBox* m_removePics;
    QCheckBox* m_view;

    int m_iZoom = 100;
    QString m_strZoom;
    int m_iRangeType = -1; // 0 all pages, 1 From..To
    int m_iFrom = 0;
    int m_iTo = 0;
    int m_bView = 0;
    int m_bOnePage = 0;
    int m_bRemovePics = 0;
};

} // namespace quillon
