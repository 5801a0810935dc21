// Pop-up menus drawn with command images, a check-mark picture, a side bar and etched separators,
// whose items are executed by typing the letter after their "&".
#pragma once

#include "app/controls/pictures.h"

#include <QColor>
#include <QPixmap>
#include <QProxyStyle>
#include <QSize>

#include <map>
#include <span>

class QAction;
class QMenu;
class QStyleOptionMenuItem;

namespace quillon {

// The style of the pop-up menus it is attached to, and the keyboard watcher over them.
//
// An action's command number is its data() as an int. Each time a pop-up opens, its commands that
// have a picture in the command strip get that picture as their icon, and pop-ups below it are
// attached as well. The menu bar itself keeps the normal style.
class COwnerDrawMenu : public QProxyStyle {
    Q_OBJECT
  public:
    explicit COwnerDrawMenu(QObject* parent = nullptr);

    // Takes the desktop's colours as they are now and the check-mark picture, whose greys 128, 192
    // and 255 become the shadow, face (transparent) and highlight colours. False when the picture is
    // missing: checked commands then show no mark.
    bool initialise(const QString& checkMarkPicture);
    // The picture down the left edge of every pop-up and the width it keeps free there. False when
    // the picture is missing: the menus then have no side bar.
    bool setSideBar(const QString& picture, int width);
    // Cuts the strip into images of imageSize, the n-th for the n-th command. False when it is missing.
    bool loadCommandImages(const QString& strip, QSize imageSize, std::span<const int> commands);

    void attach(QMenu* menu);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Colours {
        QColor menuText, highlightedText, buttonFace, menu, highlight, buttonHighlight, buttonShadow,
            greyText;
    };

    void prepare(QMenu* menu);
    static QAction* itemForLetter(const QMenu& menu, QChar letter);
    void drawItem(const QStyleOptionMenuItem& item, QPainter* painter) const;

    Colours m_colours;
    QPixmap m_checkMark;
    QPixmap m_sideBar;
    int m_sideBarWidth = 0;
    QSize m_imageSize{pictures::kCommandImageWidth, pictures::kCommandImageHeight};
    std::map<int, QPixmap> m_commandImages;
};

} // namespace quillon
