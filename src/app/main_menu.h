// The main window's menu bar: "Datei" and "Hilfe" with their command numbers, drawn with images.
#pragma once

class QMenu;
class QMenuBar;
class QAction;
class QWidget;

namespace quillon {

class COwnerDrawMenu;

// Command numbers of the main window; each action carries its number as data().
inline constexpr int kCmdOpen = 32771;
inline constexpr int kCmdExit = 32772;
inline constexpr int kCmdSettings = 32773;
inline constexpr int kCmdAbout = 32774;
inline constexpr int kCmdHelp = 32777;
inline constexpr int kCmdTopmost = 32778;

struct MainMenu {
    QMenuBar* bar = nullptr;
    QMenu* file = nullptr; // also the window's context menu
    QMenu* help = nullptr;
    QAction* topmost = nullptr;
};

// Builds the menu bar for owner. The text after a tab is only shown: the window's key filter runs
// the commands, so the actions carry no shortcuts that would fire a second time.
MainMenu createMainMenu(QWidget* owner);

// Gives the menus their pictures: check mark, side bar and command images. A missing picture
// leaves the menus without that element.
void drawMenusWith(COwnerDrawMenu& drawing, const MainMenu& menu);

// The action of a command number in the menus, or nullptr.
QAction* commandAction(const MainMenu& menu, int command);

} // namespace quillon
