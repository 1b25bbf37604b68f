/*
 * Turns lists of menu items into Qt actions that pass a command number to one callback. The fixed
 * items and the size submenu are added once, while a handler on aboutToShow deletes whatever
 * follows them and asks the shell for the tools again.
 */
#include "ui/kit/windows_menu.h"

#include "ui/kit/text.h"

#include <QAction>
#include <QMenu>

namespace sl::ui {
namespace {

void addCommand(QMenu* menu, const QString& text, int command, const std::function<void(int)>& send) {
    QAction* action = menu->addAction(text);
    action->setData(command);
    // The menu is the context object, so the connection ends with it. The lambda holds its own
    // copy of send, which may outlive the caller's.
    QObject::connect(action, &QAction::triggered, menu, [send, command] { send(command); });
}

}  // namespace

int AppendToolMenu(QMenu* menu, int ownTool, const std::function<void(int)>& send) {
    std::vector<MenuItem> items;
    if (Shell().toolMenu) items = Shell().toolMenu(ownTool);
    if (items.empty()) items.push_back({0, ""});
    int tools = 0;
    for (const MenuItem& item : items) {
        if (item.separator()) {
            menu->addSeparator();
            continue;
        }
        addCommand(menu, ToQ(item.text), item.command, send);
        ++tools;
    }
    return tools;
}

void BuildWindowsMenu(QMenu* menu, const std::function<void(int)>& send) {
    for (const MenuItem& item : WindowsMenuFixedItems()) addCommand(menu, ToQ(item.text), item.command, send);
    QMenu* sizes = menu->addMenu(QStringLiteral("&3. Web browser size"));
    for (const MenuItem& item : BrowserSizeItems()) addCommand(sizes, ToQ(item.text), item.command, send);
    menu->addAction(QStringLiteral("(No tools defined)"))->setEnabled(false);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, send] {
        QList<QAction*> actions = menu->actions();
        // The 3 must match the number of entries BuildWindowsMenu adds before the placeholder.
        // Indexing stays valid during removal because actions is a separate list.
        for (qsizetype i = 3; i < actions.size(); ++i) {
            menu->removeAction(actions[i]);
            delete actions[i];
        }
        if (AppendToolMenu(menu, -1, send) == 0)
            menu->addAction(QStringLiteral("(No tools defined)"))->setEnabled(false);
    });
}

}  // namespace sl::ui
