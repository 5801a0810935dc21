/*
 * Builds the about box as a fixed-size dialog: an icon beside a caption, a rule and a wrapped
 * notice, then a read-only text box, two link labels and an OK button stacked below. The widgets
 * are created without parents and added to layouts installed on the dialog, which reparents them
 * to it, so the dialog frees them. Pressing OK closes it through accept.
 */
#include "app/about_dlg.h"

#include "app/controls/hyperlink_label.h"
#include "app/controls/pictures.h"
#include "app/dialog_units.h"
#include "settings/settings.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quillon {

namespace {

const char* const kVersionCaption = "Quillon version 1.6";
const char* const kVersionText = "Quillon Version 1.6\n";
const char* const kNotice = "Quillon wandelt PDF-Dokumente in HTML-Seiten für jeden Web-Browser um.";

// Sets the shown text and the address separately, so a link can show one text and open another,
// and names the label "ctl" followed by the number.
CHyperLinkLabel* link(int number, const QString& text, const QString& address) {
    auto* label = new CHyperLinkLabel;
    label->setObjectName(QStringLiteral("ctl%1").arg(number));
    label->setText(text);
    label->setAddress(address);
    label->setUnderline(false);
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlg100"));
    setWindowTitle(QString::fromUtf8(kVersionCaption));

    auto* icon = new QLabel;
    icon->setPixmap(QPixmap(QString::fromLatin1(pictures::kIcon)));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* version = new QLabel(QString::fromUtf8(kVersionCaption));
    version->setObjectName(QStringLiteral("ctl1031"));
    auto* line = new QFrame;
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    auto* notice = new QLabel(QString::fromUtf8(kNotice));
    notice->setWordWrap(true);

    auto* details = new QPlainTextEdit(QString::fromUtf8(kVersionText));
    details->setObjectName(QStringLiteral("ctl1004"));
    details->setReadOnly(true);

    const QString homepage = QString::fromLatin1(settings::ProductHomepage);
    const QString mail = QString::fromLatin1(kSupportMailAddress);
    auto* web = link(1020, homepage, homepage);
    // The label shows the bare mail text, but its address has "mailto:" in front so that opening
    // it starts a new message.
    auto* support = link(1021, mail, QStringLiteral("mailto:") + mail);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* head = new QGridLayout;
    // The icon spans all three rows of column 0, and column 1 is stretched so that the caption,
    // rule and notice take any extra width.
    head->addWidget(icon, 0, 0, 3, 1);
    head->addWidget(version, 0, 1);
    head->addWidget(line, 1, 1);
    head->addWidget(notice, 2, 1);
    head->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(details, 1);
    layout->addWidget(web);
    layout->addWidget(support);
    layout->addWidget(buttons);

    // The fixed size is 251 by 190 dialog units, turned into pixels for the dialog's font and then
    // grown in each dimension to the size hint where the content needs more, so nothing is clipped
    // and the user cannot resize the box.
    setFixedSize(dialogUnitsToPixels(font(), QSize(251, 190)).expandedTo(sizeHint()));
}

} // namespace quillon
