#include "ui/kit/command_item.h"

#include <QAction>
#include <QMenu>

namespace sl::ui {

QAction* AddCommandItem(QMenu* menu, const QString& text, int command, const std::function<void(int)>& send) {
    QAction* action = menu->addAction(text);
    action->setData(command);
    QObject::connect(action, &QAction::triggered, menu, [send, command] { send(command); });
    return action;
}

}  // namespace sl::ui
