#include "app/sheet/property_sheet_with_logo_dlg.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>

namespace quillon {

namespace {

// Arial, bold and italic, whose lines (ascent plus descent) are 24 pixels high.
QFont logoFont() {
    constexpr int kLineHeight = 24;
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(false);
    font.setPixelSize(kLineHeight);
    const int height = QFontMetrics(font).height();
    if (height > kLineHeight)
        font.setPixelSize(std::max(1, kLineHeight * kLineHeight / height));
    return font;
}

} // namespace

CPropertySheetWithLogoDlg::CPropertySheetWithLogoDlg(const QString& caption)
    : m_tabs(new QTabWidget(this)), m_ok(new QPushButton(QStringLiteral("OK"), this)) {
    setWindowTitle(caption);
    m_tabs->setObjectName(QStringLiteral("ctl12320"));
    m_tabs->setUsesScrollButtons(false); // the sheet grows until every tab is in sight
    m_ok->setObjectName(QStringLiteral("ctl1"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("ctl2"));

    // The space left of the buttons stays empty for the logo.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &CPropertySheetWithLogoDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CPropertySheetWithLogoDlg::reject);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheetWithLogoDlg::pageChanged);
}

void CPropertySheetWithLogoDlg::AddPage(CPropertyPage* page) {
    m_tabs->addTab(page, page->caption());
}

void CPropertySheetWithLogoDlg::SetLogoText(const QString& text) {
    m_logoText = text;
    update();
}

CPropertyPage* CPropertySheetWithLogoDlg::GetActivePage() const {
    return GetPage(m_tabs->currentIndex());
}

CPropertyPage* CPropertySheetWithLogoDlg::GetPage(int index) const {
    return static_cast<CPropertyPage*>(m_tabs->widget(index));
}

int CPropertySheetWithLogoDlg::GetPageCount() const {
    return m_tabs->count();
}

void CPropertySheetWithLogoDlg::SetActivePage(int index) {
    m_tabs->setCurrentIndex(index);
}

void CPropertySheetWithLogoDlg::accept() {
    // The pages left earlier were checked when they were left; only the current one can still be wrong.
    if (CPropertyPage* active = GetActivePage(); active && m_current >= 0 && !active->OnKillActive())
        return;
    for (int index = 0; index < GetPageCount(); ++index) {
        if (GetPage(index)->wasShown())
            GetPage(index)->OnOK();
    }
    QDialog::accept();
}

void CPropertySheetWithLogoDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_current < 0)
        OnInitDialog();
}

void CPropertySheetWithLogoDlg::OnInitDialog() {
    m_logoFont = logoFont();
    m_current = m_tabs->currentIndex();
    if (CPropertyPage* first = GetActivePage())
        first->activate();
}

void CPropertySheetWithLogoDlg::pageChanged(int index) {
    if (m_current < 0 || index == m_current)
        return; // before the sheet opens, the tab control only records which page comes first
    {
        // The tab control has already switched; the old page is shown again while it is checked, and
        // stays when it is wrong.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(m_current);
        if (!GetPage(m_current)->OnKillActive())
            return;
        m_tabs->setCurrentIndex(index);
    }
    m_current = index;
    GetPage(index)->activate();
}

void CPropertySheetWithLogoDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (m_logoText.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(m_logoFont);
    const QRect area = logoRect();
    constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // Light below right, shadow on top: the name looks cut into the face of the dialog.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(area.translated(1, 1), kFlags, m_logoText);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawText(area, kFlags, m_logoText);
}

QRect CPropertySheetWithLogoDlg::logoRect() const {
    const QRect ok = m_ok->geometry();
    return QRect(QPoint(m_tabs->geometry().left(), ok.top()), QPoint(ok.left() - 1, ok.bottom()));
}

} // namespace quillon
