/*
 * Turns the choice of a menu item into a call with its command number, made at once or posted to
 * the event loop.
 */
#include "ui/kit/command_item.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace sl::ui {

QAction* AddCommandItem(QMenu* menu, const QString& text, int command, const std::function<void(int)>& send) {
    QAction* action = menu->addAction(text);
    action->setData(command);
    // Captured by value, so the caller's sender may be gone by then.
    QObject::connect(action, &QAction::triggered, menu, [send, command] { send(command); });
    return action;
}

std::function<void(int)> PostedSend(QObject* owner, std::function<void(int)> run) {
    return
        [owner, run = std::move(run)](int command) { QTimer::singleShot(0, owner, [run, command] { run(command); }); };
}

}  // namespace sl::ui
