// A tabbed sheet of property pages with OK and Cancel, and a product name engraved beside its buttons.
#pragma once

#include "app/sheet/property_page.h"

#include <QDialog>
#include <QFont>

class QPushButton;
class QTabWidget;

namespace quillon {

// A page is loaded when it first becomes current and checked each time it is left: a page whose
// values are wrong stays current. OK stores every page that was shown; Cancel stores nothing.
class CPropertySheetWithLogoDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CPropertySheetWithLogoDlg(const QString& caption);

    // The sheet owns the page; the first page added is the one shown when the sheet opens.
    void AddPage(CPropertyPage* page);
    void SetLogoText(const QString& text);

    CPropertyPage* GetActivePage() const;
    CPropertyPage* GetPage(int index) const;
    int GetPageCount() const;
    // Makes a page current as a click on its tab would: only when the current page's values are right.
    void SetActivePage(int index);

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void OnInitDialog();
    void pageChanged(int index);
    // From the tab control's left edge to the OK button, as high as the OK button.
    QRect logoRect() const;

    QTabWidget* m_tabs;
    QPushButton* m_ok;
    QString m_logoText;
    QFont m_logoFont;
    int m_current = -1; // the page shown, once the sheet has opened
};

} // namespace quillon
