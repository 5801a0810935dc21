// The dialog that shows the command-line usage text.
#pragma once

#include <QDialog>

namespace quillon {

class CUsageDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CUsageDlg(QWidget* parent = nullptr);
};

} // namespace quillon
