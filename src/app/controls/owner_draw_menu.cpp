#include "app/controls/owner_draw_menu.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace quillon {

namespace {

// Item measures of the menus, in pixels.
constexpr int kSeparatorWidth = 10;
constexpr int kSeparatorHeight = 6;
constexpr int kImagePadding = 5;     // added to the image height for the item height
constexpr int kTextExtra = 17;       // added to the text width for the item width
constexpr QSize kEmptyItem{100, 20}; // an item without text
constexpr int kTextGap = 2;          // between image box and text
constexpr int kTextRightMargin = 15;
constexpr int kCheckMarkLift = 2; // the check mark sits this much above the box's centre

// The pure greys of the check-mark picture and what they stand for.
constexpr QRgb kPictureShadow = 0xff808080;
constexpr QRgb kPictureFace = 0xffc0c0c0;
constexpr QRgb kPictureHighlight = 0xffffffff;

QPixmap checkMarkInColours(const QImage& picture, const QColor& shadow, const QColor& highlight) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == kPictureShadow)
                row[x] = shadow.rgb();
            else if (row[x] == kPictureHighlight)
                row[x] = highlight.rgb();
            else if (row[x] == kPictureFace)
                row[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(image);
}

// The label before the tab and the shortcut after it.
std::pair<QString, QString> splitAtTab(const QString& text) {
    const qsizetype tab = text.indexOf(u'\t');
    if (tab < 0)
        return {text, {}};
    return {text.left(tab), text.mid(tab + 1)};
}

} // namespace

COwnerDrawMenu::COwnerDrawMenu(QObject* parent)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setParent(parent);
}

bool COwnerDrawMenu::initialise(const QString& checkMarkPicture) {
    const QPalette palette = QApplication::palette();
    m_colours = Colours{
        .menuText = palette.color(QPalette::Active, QPalette::WindowText),
        .highlightedText = palette.color(QPalette::Active, QPalette::HighlightedText),
        .buttonFace = palette.color(QPalette::Active, QPalette::Button),
        .menu = palette.color(QPalette::Active, QPalette::Window),
        .highlight = palette.color(QPalette::Active, QPalette::Highlight),
        .buttonHighlight = palette.color(QPalette::Active, QPalette::Light),
        .buttonShadow = palette.color(QPalette::Active, QPalette::Dark),
        .greyText = palette.color(QPalette::Disabled, QPalette::WindowText),
    };
    const QImage picture(checkMarkPicture);
    m_checkMark = picture.isNull()
                      ? QPixmap()
                      : checkMarkInColours(picture, m_colours.buttonShadow, m_colours.buttonHighlight);
    return !m_checkMark.isNull();
}

bool COwnerDrawMenu::setSideBar(const QString& picture, int width) {
    const QPixmap sideBar(picture);
    if (sideBar.isNull())
        return false;
    m_sideBar = sideBar.copy(0, 0, width, sideBar.height());
    m_sideBarWidth = width;
    return true;
}

bool COwnerDrawMenu::loadCommandImages(const QString& strip, QSize imageSize, std::span<const int> commands) {
    const QPixmap pictures(strip);
    if (pictures.isNull())
        return false;
    m_imageSize = imageSize;
    m_commandImages.clear();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const int x = static_cast<int>(i) * imageSize.width();
        if (x + imageSize.width() > pictures.width())
            break;
        m_commandImages[commands[i]] = pictures.copy(QRect(QPoint(x, 0), imageSize));
    }
    return true;
}

void COwnerDrawMenu::attach(QMenu* menu) {
    if (menu->style() == this)
        return;
    menu->setStyle(this);
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { prepare(menu); });
    prepare(menu);
}

void COwnerDrawMenu::prepare(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (QMenu* submenu = action->menu()) {
            attach(submenu);
            continue;
        }
        bool isCommand = false;
        const int command = action->data().toInt(&isCommand);
        if (!isCommand)
            continue;
        if (const auto image = m_commandImages.find(command); image != m_commandImages.end())
            action->setIcon(QIcon(image->second));
    }
}

bool COwnerDrawMenu::eventFilter(QObject* watched, QEvent* event) {
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!isKey || !menu)
        return QProxyStyle::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Letters typed into an open menu, with or without Alt, choose an item; with Ctrl they are shortcuts.
    const QString text = key->text();
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier) || text.size() != 1 ||
        !text.front().isPrint() || text.front().isSpace())
        return QProxyStyle::eventFilter(watched, event);
    QAction* action = itemForLetter(*menu, text.front());
    if (event->type() == QEvent::ShortcutOverride) {
        // Keeps the window's own Alt shortcuts from taking a letter that an item of the open menu carries.
        if (!action)
            return false;
        event->accept();
        return true;
    }
    if (action && action->isEnabled()) {
        // Selecting the item and pressing Return runs it exactly as the mouse would: the whole menu
        // closes and triggered() is sent, or a pop-up item opens its pop-up.
        menu->setActiveAction(action);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
    }
    // An open menu takes every letter typed into it, also one that no enabled item carries.
    return true;
}

QAction* COwnerDrawMenu::itemForLetter(const QMenu& menu, QChar letter) {
    const QString mnemonic = QStringLiteral("&") + letter.toLower();
    const QList<QAction*> actions = menu.actions();
    // The item nearest the bottom wins when several carry the same letter.
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        QAction* action = *it;
        if (!action->isSeparator() && action->isVisible() && action->text().toLower().contains(mnemonic))
            return action;
    }
    return nullptr;
}

void COwnerDrawMenu::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
    if (element != PE_PanelMenu || !qobject_cast<const QMenu*>(widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->fillRect(option->rect, m_colours.menu);
    if (m_sideBar.isNull())
        return;
    // The side bar runs down the whole menu from its top, under the items that leave its width free.
    const int frame = pixelMetric(PM_MenuPanelWidth, option, widget);
    const QRect inside = option->rect.adjusted(frame, frame, -frame, -frame);
    painter->save();
    painter->setClipRect(inside);
    painter->drawPixmap(inside.topLeft(), m_sideBar);
    painter->restore();
}

void COwnerDrawMenu::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    if (element == CE_MenuItem && qobject_cast<const QMenu*>(widget)) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            drawItem(*item, painter);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void COwnerDrawMenu::drawItem(const QStyleOptionMenuItem& item, QPainter* painter) const {
    const QRect area = item.rect.adjusted(m_sideBarWidth, 0, 0, 0);
    painter->save();

    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        // An etched line: shadow with highlight under it.
        const int y = area.top() + 2;
        painter->setPen(m_colours.buttonShadow);
        painter->drawLine(area.left() + 2, y, area.right() - 2, y);
        painter->setPen(m_colours.buttonHighlight);
        painter->drawLine(area.left() + 2, y + 1, area.right() - 2, y + 1);
        painter->restore();
        return;
    }

    const bool selected = item.state & State_Selected;
    const bool enabled = item.state & State_Enabled;
    const bool checked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
    const bool hasImage = !item.icon.isNull();
    const bool showsCheckMark = !hasImage && checked && !m_checkMark.isNull();

    const QRect box(area.topLeft(), QSize(area.height(), area.height()));
    const QRect textArea(QPoint(box.right() + 1 + kTextGap, area.top()),
                         QPoint(area.right() - kTextRightMargin, area.bottom()));

    // An image or a check mark keeps the menu colour around it; other items are filled whole.
    const QRect fill =
        hasImage || showsCheckMark ? QRect(QPoint(box.right() + 1, area.top()), area.bottomRight()) : area;
    painter->fillRect(fill, selected ? m_colours.highlight : m_colours.menu);

    if (hasImage) {
        const QPixmap image = item.icon.pixmap(m_imageSize, enabled ? QIcon::Normal : QIcon::Disabled);
        QRect imageRect(QPoint(), image.deviceIndependentSize().toSize());
        imageRect.moveCenter(box.center());
        painter->drawPixmap(imageRect.topLeft(), image);
        if (selected && enabled) {
            // A raised frame one pixel inside the box.
            const QRect frame = box.adjusted(1, 1, -1, -1);
            painter->setPen(m_colours.buttonHighlight);
            painter->drawLine(frame.topLeft(), frame.topRight());
            painter->drawLine(frame.topLeft(), frame.bottomLeft());
            painter->setPen(m_colours.buttonShadow);
            painter->drawLine(frame.bottomLeft(), frame.bottomRight());
            painter->drawLine(frame.topRight(), frame.bottomRight());
        }
    } else if (showsCheckMark) {
        QRect markRect(QPoint(), m_checkMark.size());
        markRect.moveCenter(box.center());
        painter->drawPixmap(markRect.topLeft() - QPoint(0, kCheckMarkLift), m_checkMark);
    }

    const auto [label, shortcut] = splitAtTab(item.text);
    painter->setFont(item.font);
    const auto drawText = [&](const QRect& rect, const QColor& colour) {
        painter->setPen(colour);
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
                          label);
        if (!shortcut.isEmpty())
            painter->drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shortcut);
    };
    if (enabled)
        drawText(textArea, selected ? m_colours.highlightedText : m_colours.menuText);
    else if (selected)
        drawText(textArea, m_colours.menu);
    else {
        // Engraved: a highlight copy one pixel right and down under the grey text.
        drawText(textArea.translated(1, 1), m_colours.buttonHighlight);
        drawText(textArea, m_colours.greyText);
    }

    if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOptionMenuItem arrow = item;
        arrow.rect = QRect(QPoint(area.right() - kTextRightMargin + 1, area.top()), area.bottomRight());
        arrow.palette.setColor(QPalette::ButtonText,
                               selected ? m_colours.highlightedText : m_colours.menuText);
        QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, nullptr);
    }
    painter->restore();
}

QSize COwnerDrawMenu::sizeFromContents(ContentsType type, const QStyleOption* option,
                                       const QSize& contentsSize, const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item || !qobject_cast<const QMenu*>(widget))
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        return {kSeparatorWidth, kSeparatorHeight};
    if (item->text.isEmpty())
        return kEmptyItem;
    const QFontMetrics metrics(item->font);
    // The menu adds the widest shortcut to every item, so only the label is measured here, taken on to
    // the next tab stop when a shortcut follows it.
    const auto [label, shortcut] = splitAtTab(item->text);
    const QString measured = shortcut.isEmpty() ? label : label + u'\t';
    const int textWidth =
        metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextExpandTabs, measured).width();
    const int height = std::max(m_imageSize.height() + kImagePadding, metrics.height());
    const int width = textWidth + kTextExtra + std::max(m_imageSize.width(), height) + m_sideBarWidth;
    return {width, height};
}

int COwnerDrawMenu::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    // Items fill the menu up to its frame, so the side bar meets the frame.
    if ((metric == PM_MenuHMargin || metric == PM_MenuVMargin) && qobject_cast<const QMenu*>(widget))
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int COwnerDrawMenu::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const {
    // Disabled items are highlighted under the mouse like the others, only their text stays dim.
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace quillon
