#include "app/usage_dlg.h"

#include "app/command_line.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quillon {

CUsageDlg::CUsageDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlg174"));
    setWindowTitle(QStringLiteral("Command line usage"));
    auto* text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("ctl1004"));
    text->setReadOnly(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    text->setFont(font);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The text keeps its CR LF line ends for standard error; the edit field wants plain line feeds.
    text->setPlainText(QString::fromUtf8(kUsageText).remove(QLatin1Char('\r')));
    text->setMinimumSize(640, 400);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
}

} // namespace quillon
