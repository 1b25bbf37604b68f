// A menu item that carries a command number: the number is kept as the
// action's data and sent when the item is chosen.
#pragma once

#include <functional>

class QAction;
class QMenu;
class QObject;
class QString;

namespace sl::ui {

QAction* AddCommandItem(QMenu* menu, const QString& text, int command, const std::function<void(int)>& send);

// A sender for the entries of a popup menu: the command runs from the event
// loop once the menu has closed and been freed, so a command that pumps
// messages (a status window, a dialog) never runs inside the menu. Nothing
// runs when the owner is gone by then.
std::function<void(int)> PostedSend(QObject* owner, std::function<void(int)> run);

}  // namespace sl::ui
