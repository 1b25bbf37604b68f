// The commands every frame window shares: "E&xit Quillmore Siteloom" (107),
// the Help menu's pages (900 the window's own page, 901 "index.htm", 902
// "siteindx.htm"), "&About..." (905), and the Windows menu's commands 1000
// to 1099, which go to the coordinator. All of them go through the shell.
#pragma once

#include <functional>

class QMenu;
class QMenuBar;

namespace sl::ui {

enum FrameCommandNumber : int {
    kFrameExit = 107,
    kFrameHelpWindow = 900,
    kFrameHelpContents = 901,
    kFrameHelpIndex = 902,
    kFrameAbout = 905,
};

// The help page a command opens: 900 the window's own page, 901 and 902
// the contents and the index; nullptr for any other command.
const char* FrameHelpPage(int command, const char* windowPage);

// Runs a shared frame command; false when the command is not one of them.
// A command whose shell service this build lacks is taken and does nothing.
bool RunFrameCommand(int command, const char* windowPage);

// "&This window", "&Contents" and "&Index", sending 900, 901 and 902.
void AddHelpPageItems(QMenu* help, const std::function<void(int)>& send);

// The frame's "&Help" menu: the three pages, a separator, "&About...".
QMenu* AddHelpMenu(QMenuBar* bar, const std::function<void(int)>& send);

}  // namespace sl::ui
