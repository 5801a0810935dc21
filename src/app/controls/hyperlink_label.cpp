/*
 * Implements a clickable link label. Its text colour is palette WindowText, chosen from hover and
 * visited state. A left click inside the label opens address() through OpenInBrowser, and the size
 * follows the text while sizeToText is on. Failures beep and show a warning whose text
 * hyperlinkErrorText builds from the result code.
 */
#include "app/controls/hyperlink_label.h"

#include "app/controls/open_in_browser.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QMouseEvent>

namespace quillon {

CHyperLinkLabel::CHyperLinkLabel(QWidget* parent)
    : QLabel(parent), m_hover(palette().color(QPalette::Highlight)) {
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(false);
    // Underlining goes through setUnderline so the font change also refits the label.
    setUnderline(true);
    showColour();
}

void CHyperLinkLabel::setAddress(const QString& address) {
    m_address = address;
    // An empty text is filled with the address, while text set earlier is kept, which is why the
    // text should be set first.
    if (text().isEmpty())
        setText(address);
    // The tool tip shows the effective address, which is the text when no address was given.
    setToolTip(this->address());
    fitToText();
}

QString CHyperLinkLabel::address() const {
    // An empty address falls back to the text, so a label given only text opens that text.
    return m_address.isEmpty() ? text() : m_address;
}

void CHyperLinkLabel::setColours(const QColor& link, const QColor& visited, const QColor& hover) {
    m_link = link;
    m_visitedColour = visited;
    m_hover = hover;
    showColour();
}

void CHyperLinkLabel::setVisited(bool visited) {
    m_visited = visited;
    showColour();
}

void CHyperLinkLabel::setUnderline(bool underline) {
    QFont linkFont = font();
    linkFont.setUnderline(underline);
    setFont(linkFont);
    fitToText();
}

void CHyperLinkLabel::setSizeToText(bool sizeToText) {
    m_sizeToText = sizeToText;
    // Turning sizing off restores a Preferred policy but leaves the current geometry, since
    // fitToText then returns at once.
    if (!sizeToText)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    fitToText();
}

void CHyperLinkLabel::enterEvent(QEnterEvent* event) {
    m_mouseOver = true;
    showColour();
    QLabel::enterEvent(event);
}

void CHyperLinkLabel::leaveEvent(QEvent* event) {
    m_mouseOver = false;
    showColour();
    QLabel::leaveEvent(event);
}

void CHyperLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Acts only on a left-button release that is still inside the label, so dragging off the label
    // cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const int result = OpenInBrowser(address());
    // Success marks the link visited; any result of 32 or below is reported to the user.
    if (result > 32) {
        setVisited(true);
        return;
    }
    QApplication::beep();
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                    hyperlinkErrorText(result), QMessageBox::Ok, this);
    box.exec();
}

void CHyperLinkLabel::showColour() {
    QPalette colours = palette();
    // Hover outranks visited, which outranks the plain link colour.
    colours.setColor(QPalette::WindowText, m_mouseOver ? m_hover : m_visited ? m_visitedColour : m_link);
    setPalette(colours);
}

void CHyperLinkLabel::fitToText() {
    if (!m_sizeToText)
        return;
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // In a layout the fixed policy already gives the label the size of its text.
    if (parentWidget() && parentWidget()->layout())
        return;
    // Outside a layout the label is resized by hand, keeping the edge or centre its alignment
    // implies; with old width 200, hint 80 and AlignHCenter, the left edge moves right by 60.
    const QRect old = geometry();
    QRect fitted(old.topLeft(), sizeHint());
    const Qt::Alignment alignment = this->alignment();
    if (alignment & Qt::AlignHCenter)
        fitted.moveLeft(old.left() + (old.width() - fitted.width()) / 2);
    else if (alignment & Qt::AlignRight)
        fitted.moveRight(old.right());
    // Vertical centring is decided separately; without AlignVCenter the top stays where it was.
    if (alignment & Qt::AlignVCenter)
        fitted.moveTop(old.top() + (old.height() - fitted.height()) / 2);
    setGeometry(fitted);
}

// Gives each listed result code its reason and any other code an "Unknown Error" with the number,
// then prefixes the common heading.
QString hyperlinkErrorText(int result) {
    QString reason;
    switch (result) {
    case 0:
        reason = QStringLiteral("The operating system is out\nof memory or resources.");
        break;
    case 2:
        reason = QStringLiteral("The specified file was not found.");
        break;
    case 3:
        reason = QStringLiteral("The specified path was not found.");
        break;
    case 5:
        reason = QStringLiteral("The operating system denied\naccess to the specified file.");
        break;
    case 8:
        reason = QStringLiteral("There was not enough memory to complete the operation.");
        break;
    case 11:
        reason = QStringLiteral("The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
        break;
    case 26:
        reason = QStringLiteral("A sharing violation occurred. ");
        break;
    case 27:
        reason = QStringLiteral("The filename association is\nincomplete or invalid.");
        break;
    case 28:
        reason = QStringLiteral("The DDE transaction could not\nbe completed because the request timed out.");
        break;
    case 29:
        reason = QStringLiteral("The DDE transaction failed.");
        break;
    case 30:
        reason = QStringLiteral("The DDE transaction could not\nbe completed because other DDE transactions\n"
                                "were being processed.");
        break;
    case 31:
        reason = QStringLiteral("There is no application associated\nwith the given filename extension.");
        break;
    case 32:
        reason = QStringLiteral("The specified dynamic-link library was not found.");
        break;
    default:
        reason = QStringLiteral("Unknown Error (%1) occurred.").arg(result);
        break;
    }
    return QStringLiteral("Unable to open hyperlink:\n\n") + reason;
}

} // namespace quillon
