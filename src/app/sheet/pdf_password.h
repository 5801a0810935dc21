// The password page: the user and owner passwords tried on encrypted PDF files.
#pragma once

#include "app/sheet/property_page.h"

class QLineEdit;

namespace quillon {

class CPDFPassword : public CPropertyPage {
    Q_OBJECT
  public:
    explicit CPDFPassword(QWidget* parent = nullptr);

    void OnOK() override;

  protected:
    void OnInitDialog() override;
    bool DoDataExchange(const DataExchange& exchange) override;

  private:
    QLineEdit* m_user;
    QLineEdit* m_owner;

    QString m_szOwnerPassword;
    QString m_szUserPassword;
};

} // namespace quillon
