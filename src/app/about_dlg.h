// The about box: product name and version, the product's web and mail addresses, a notice.
#pragma once

#include <QDialog>

namespace quillon {

// Where users find the product and write to its support; shown as links in the about box.
inline constexpr char kSupportMailAddress[] = "support@quillon.example.org";

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace quillon
