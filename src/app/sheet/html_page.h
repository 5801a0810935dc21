// The HTML page: the title of the written pages, the home-page link, keywords and the background colour.
#pragma once

#include "app/sheet/property_page.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillon {

class ColourSwatch;

class CHTMLPage : public CPropertyPage {
    Q_OBJECT
  public:
    explicit CHTMLPage(QWidget* parent = nullptr);

    void OnOK() override;

  protected:
    void OnInitDialog() override;
    bool DoDataExchange(const DataExchange& exchange) override;

  private:
    void OnFileNameTitle();
    void OnOwnTitle();
    void OnHomepage();
    void OnBackgroundColour();
    // Checks the radio button of the title mode, opens the title field only for a title of its own,
    // and the address field only when the home page is linked.
    void showTitleControls();

    QRadioButton* m_fileNameTitle;
    QRadioButton* m_ownTitle;
    QLineEdit* m_title;
    QCheckBox* m_homepage;
    QLineEdit* m_address;
    QLineEdit* m_keywords;
    QPushButton* m_chooseColour;
    ColourSwatch* m_swatch;

    QString m_szPageTitle;
    int m_iPageTitle = 0; // 0 the file name, 1 m_szPageTitle
    int m_clBackground = 16777215;
    QString m_szPageKeywords;
    int m_bHomepageURL = 0;
    QString m_strHomepageURL;
};

} // namespace quillon
