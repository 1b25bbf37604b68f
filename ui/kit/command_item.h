// A menu item that carries a command number: the number is kept as the
// action's data and sent when the item is chosen.
#pragma once

#include <functional>

class QAction;
class QMenu;
class QString;

namespace sl::ui {

QAction* AddCommandItem(QMenu* menu, const QString& text, int command, const std::function<void(int)>& send);

}  // namespace sl::ui
