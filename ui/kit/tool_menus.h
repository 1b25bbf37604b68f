// The tool entries of the context menus: the "Send to" submenu of the tools
// that take a file's extension, and the tool menu.
#pragma once

#include <functional>
#include <string>

class QMenu;

namespace sl {
class CConfig;
}

namespace sl::ui {

// The tools (in table order) whose use-for list holds the extension of the
// path, as commands 1100 + tool index; a single entry "(No editors defined
// for %s files)" when none does; nothing at all for a path without an
// extension. Appended as the submenu "Send to".
void AppendSendTo(QMenu* menu, const CConfig& config, const std::string& path, const std::function<void(int)>& send);

// A separator, then every tool marked for the tool menu except ownTool, as
// commands 1005 + tool index.
void AppendToolItems(QMenu* menu, const CConfig& config, int ownTool, const std::function<void(int)>& send);

// The tools whose comma-separated use-for list holds the extension
// (ignoring case and blanks round the items).
bool ToolTakesExtension(const std::string& useFor, const std::string& extension);

}  // namespace sl::ui
