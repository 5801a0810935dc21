/*
 * Builds the "Datei" and "Hilfe" menus from actions that carry their command numbers as data,
 * gives them their pictures, and finds an action again by its number. createMainMenu has to run
 * first, since drawMenusWith and commandAction work only on the file and help menus it fills.
 */
#include "app/main_menu.h"

#include "app/controls/owner_draw_menu.h"
#include "app/controls/pictures.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace quillon {

namespace {

// The command number is stored as the action's data, which commandAction compares through toInt.
QAction* addCommand(QMenu* menu, const QString& text, int command) {
    QAction* action = menu->addAction(text);
    action->setData(command);
    return action;
}

} // namespace

MainMenu createMainMenu(QWidget* owner) {
    MainMenu menu;
    menu.bar = new QMenuBar(owner);
    menu.bar->setObjectName(QStringLiteral("menu130"));

    menu.file = menu.bar->addMenu(QStringLiteral("Datei(&F)"));
    addCommand(menu.file, QStringLiteral("Öffnen ...\tCtrl+F"), kCmdOpen);
    menu.file->addSeparator();
    addCommand(menu.file, QStringLiteral("Einstellungen ...\tCtrl+D"), kCmdSettings);
    menu.file->addSeparator();
    // Kept in MainMenu and made checkable so the window can set its check mark when always on top
    // changes.
    menu.topmost = addCommand(menu.file, QStringLiteral("Immer im Vordergrund\tCtrl+T"), kCmdTopmost);
    menu.topmost->setCheckable(true);
    menu.file->addSeparator();
    addCommand(menu.file, QStringLiteral("Beenden\tCtrl+Q"), kCmdExit);

    menu.help = menu.bar->addMenu(QStringLiteral("Hilfe(&H)"));
    addCommand(menu.help, QStringLiteral("Hilfe ...\tF1"), kCmdHelp);
    menu.help->addSeparator();
    addCommand(menu.help, QStringLiteral("Über Quillon ..."), kCmdAbout);
    return menu;
}

void drawMenusWith(COwnerDrawMenu& drawing, const MainMenu& menu) {
    drawing.initialise(QString::fromLatin1(pictures::kCheckMark));
    drawing.setSideBar(QString::fromLatin1(pictures::kSideBar), pictures::kSideBarWidth);
    drawing.loadCommandImages(QString::fromLatin1(pictures::kCommandStrip),
                              QSize(pictures::kCommandImageWidth, pictures::kCommandImageHeight),
                              pictures::kCommandStripCommands);
    // Both menus are attached only after every picture has been set.
    drawing.attach(menu.file);
    drawing.attach(menu.help);
}

QAction* commandAction(const MainMenu& menu, int command) {
    // Only file and help are searched, in that order, and the first matching action that is no
    // separator is returned.
    for (QMenu* popup : {menu.file, menu.help}) {
        for (QAction* action : popup->actions()) {
            if (!action->isSeparator() && action->data().toInt() == command)
                return action;
        }
    }
    return nullptr;
}

} // namespace quillon
