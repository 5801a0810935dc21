// A label that opens an address when clicked, coloured like a link in a web page.
#pragma once

#include <QColor>
#include <QLabel>

namespace quillon {

// Link colour until visited, visited colour after the address was opened, the palette's highlight
// colour while the mouse is over it; a hand cursor and the address as tool tip. An empty address is
// taken from the text and an empty text from the address. When opening fails it beeps and tells why.
class CHyperLinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit CHyperLinkLabel(QWidget* parent = nullptr);

    void setAddress(const QString& address);
    QString address() const;
    void setColours(const QColor& link, const QColor& visited, const QColor& hover);
    void setVisited(bool visited);
    bool visited() const { return m_visited; }
    void setUnderline(bool underline);
    // Keeps the label as large as its text, so only the text reacts to the mouse. Outside a layout the
    // label shrinks towards the side its alignment names; set the text before the address.
    void setSizeToText(bool sizeToText);

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void showColour();
    void fitToText();

    QString m_address;
    QColor m_link{0, 0, 238};
    QColor m_visitedColour{85, 26, 139};
    QColor m_hover;
    bool m_mouseOver = false;
    bool m_visited = false;
    bool m_sizeToText = true;
};

// "Unable to open hyperlink:" with the reason for an OpenInBrowser result, as the link label reports it.
QString hyperlinkErrorText(int result);

} // namespace quillon
