// The "&Windows" menu that every frame window carries: show all, hide all,
// the web browser sizes, then the tools, rebuilt each time it opens.
#pragma once

#include "ui/shell.h"

#include <functional>
#include <vector>

class QMenu;

namespace sl {
class CConfig;
}

namespace sl::ui {

constexpr int kCommandShowAll = 1000;
constexpr int kCommandHideAll = 1001;
constexpr int kCommandBrowser640 = 1002;
constexpr int kCommandBrowser800 = 1003;
constexpr int kCommandBrowser1024 = 1004;
constexpr int kCommandFirstTool = 1005;

// Fills the menu; every item sends its command number. The tool entries
// (every tool marked for the menu) are rebuilt each time the menu opens.
void BuildWindowsMenu(QMenu* menu, std::function<void(int)> send);

// The tool entries from the configuration: every tool marked for the menu
// except ownTool, in table order.
std::vector<ToolMenuEntry> ConfiguredToolMenu(const CConfig& config, int ownTool);

}  // namespace sl::ui
