// Menu pieces the project views share: the "Send to" submenu of the tools
// that take a file's extension, and the tool entries at the end of every
// context menu.
#pragma once

#include <QString>

#include <functional>
#include <string>

class QMenu;
class QAction;

namespace sl {
class CConfig;
}

namespace sl::ui::proj {

using Send = std::function<void(int command)>;

// One menu entry carrying its command number (as the action's data).
QAction* AddCommand(QMenu* menu, const QString& text, int command, const Send& send);

// The tools (in table order) whose use-for list holds the extension of the
// path, as commands 1100 + tool index; a single entry "(No editors defined
// for %s files)" when none does; nothing at all for a path without an
// extension. Appended as the submenu "Send to".
void AppendSendTo(QMenu* menu, const std::string& path, const CConfig& config, const Send& send);

// A separator, then every tool marked for the tool menu except ownTool, as
// commands 1005 + tool index.
void AppendToolMenu(QMenu* menu, const CConfig& config, int ownTool, const Send& send);

// The tools whose comma-separated use-for list holds the extension
// (ignoring case and blanks round the items).
bool ToolTakesExtension(const std::string& useFor, const std::string& extension);

}  // namespace sl::ui::proj
