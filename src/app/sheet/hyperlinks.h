// The hyperlinks page: whether the links of a PDF page become links of its HTML page.
#pragma once

#include "app/sheet/property_page.h"

class QCheckBox;

namespace quillon {

class CHyperlinks : public CPropertyPage {
    Q_OBJECT
  public:
    explicit CHyperlinks(QWidget* parent = nullptr);

    void OnOK() override;

  protected:
    void OnInitDialog() override;
    bool DoDataExchange(const DataExchange& exchange) override;

  private:
    QCheckBox* m_enableLinks;

    int m_bEnableLinks = 0;
};

} // namespace quillon
