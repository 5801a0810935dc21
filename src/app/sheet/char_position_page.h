// The character-position page: the spacing at which text runs are joined, automatic blanks and
// whether text lines are fitted to the widths the PDF gives them.
#pragma once

#include "app/sheet/property_page.h"

class QCheckBox;
class QLineEdit;

namespace quillon {

class SpinButtons;

class CCharPositionPage : public CPropertyPage {
    Q_OBJECT
  public:
    explicit CCharPositionPage(QWidget* parent = nullptr);

    void OnOK() override;

  protected:
    void OnInitDialog() override;
    bool DoDataExchange(const DataExchange& exchange) override;

  private:
    QLineEdit* m_spacing;
    SpinButtons* m_spin;
    QCheckBox* m_automatic;
    QCheckBox* m_fitWidth;

    int m_iCharSpaces = 0;
    int m_bCheckSpaces = 0;
    int m_bFitTextWidth = 0;
};

} // namespace quillon
