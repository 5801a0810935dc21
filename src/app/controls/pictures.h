// Where the pictures of the windows live in the program's resources, and what the command strip holds.
#pragma once

#include <array>

namespace quillon::pictures {

// 19 × 19 in greys 128, 192 and 255, mapped to the desktop's 3D colours before use.
inline constexpr char kCheckMark[] = ":/quillon/check_mark.png";
// The command images, 16 × 15 each, side by side in the order of kCommandStripCommands.
inline constexpr char kCommandStrip[] = ":/quillon/commands.png";
inline constexpr int kCommandImageWidth = 16;
inline constexpr int kCommandImageHeight = 15;
// The picture down the left edge of every pop-up menu, drawn from the menu's top.
inline constexpr char kSideBar[] = ":/quillon/side_bar.png";
inline constexpr int kSideBarWidth = 21;
// The program icon.
inline constexpr char kIcon[] = ":/quillon/quillon.png";

// Command numbers of the strip's images: open, settings, about, exit, restore, minimise, maximise,
// help, close.
inline constexpr std::array<int, 9> kCommandStripCommands{32771, 32773, 32774, 32772, 61728,
                                                          61472, 61488, 32777, 61536};

} // namespace quillon::pictures
