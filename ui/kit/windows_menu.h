// The "&Windows" menu that every frame window carries: show all, hide all,
// the web browser sizes, then the tools, rebuilt each time it opens.
#pragma once

#include "ui/shell.h"

#include <functional>

class QMenu;

namespace sl::ui {

constexpr int kCommandShowAll = kCmdShowAllWindows;
constexpr int kCommandHideAll = kCmdHideAllWindows;
constexpr int kCommandBrowser640 = kCmdBrowser640;
constexpr int kCommandBrowser800 = kCmdBrowser800;
constexpr int kCommandBrowser1024 = kCmdBrowser1024;
constexpr int kCommandFirstTool = kCmdFirstTool;

// Fills the menu; every item sends its command number. Everything after
// the first three items (show all, hide all, the browser sizes) is rebuilt
// from the coordinator's tool menu each time the menu opens; until then the
// menu holds the placeholder "(No tools defined)".
void BuildWindowsMenu(QMenu* menu, const std::function<void(int)>& send);

// Appends the coordinator's tool items (a separator, then the tools marked
// for the tool menu other than ownTool); returns how many tools it added.
int AppendToolMenu(QMenu* menu, int ownTool, const std::function<void(int)>& send);

}  // namespace sl::ui
