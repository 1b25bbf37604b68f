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

}  // namespace sl::ui::proj
