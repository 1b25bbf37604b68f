/*
 * Builds a menu entry that carries its command number and, when triggered, passes that number to a
 * copy of the caller's Send, unless it is empty.
 */
#include "ui/projwin/proj_menus.h"

#include "app/cconfig.h"
#include "base/paths.h"
#include "ui/kit/text.h"
#include "ui/projwin/proj_commands.h"

#include <QAction>
#include <QMenu>

namespace sl::ui::proj {

QAction* AddCommand(QMenu* menu, const QString& text, int command, const Send& send) {
    QAction* action = menu->addAction(text);
    action->setData(command);
    QObject::connect(action, &QAction::triggered, menu, [send, command] {
        if (send) send(command);
    });
    return action;
}

}  // namespace sl::ui::proj
