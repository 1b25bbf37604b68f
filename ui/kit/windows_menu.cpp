#include "ui/kit/windows_menu.h"

#include "app/cconfig.h"
#include "ui/kit/text.h"

#include <QAction>
#include <QMenu>

namespace sl::ui {
namespace {

void addCommand(QMenu* menu, const QString& text, int command, const std::function<void(int)>& send) {
    QAction* action = menu->addAction(text);
    action->setData(command);
    QObject::connect(action, &QAction::triggered, menu, [send, command] { send(command); });
}

}  // namespace

std::vector<ToolMenuEntry> ConfiguredToolMenu(const CConfig& config, int ownTool) {
    std::vector<ToolMenuEntry> entries;
    for (int i = 0; i < config.toolCount(); ++i) {
        const ToolRecord& t = config.tool(i);
        if (!t.onMenu || i == ownTool) continue;
        entries.push_back({kCommandFirstTool + i, t.menuText.str()});
    }
    return entries;
}

void BuildWindowsMenu(QMenu* menu, std::function<void(int)> send) {
    addCommand(menu, QStringLiteral("&1. Show all windows"), kCommandShowAll, send);
    addCommand(menu, QStringLiteral("&2. Hide all windows"), kCommandHideAll, send);
    QMenu* sizes = menu->addMenu(QStringLiteral("&3. Web browser size"));
    addCommand(sizes, QStringLiteral("&1. 640 x 480"), kCommandBrowser640, send);
    addCommand(sizes, QStringLiteral("&2. 800 x 600"), kCommandBrowser800, send);
    addCommand(sizes, QStringLiteral("&3. 1024 x 768"), kCommandBrowser1024, send);
    menu->addAction(QStringLiteral("(No tools defined)"))->setEnabled(false);
    // Everything from the fourth item on is rebuilt from the tool table each
    // time the menu opens.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, send] {
        QList<QAction*> actions = menu->actions();
        for (qsizetype i = 3; i < actions.size(); ++i) {
            menu->removeAction(actions[i]);
            delete actions[i];
        }
        std::vector<ToolMenuEntry> tools;
        if (Shell().toolMenu) tools = Shell().toolMenu(-1);
        menu->addSeparator();
        if (tools.empty()) menu->addAction(QStringLiteral("(No tools defined)"))->setEnabled(false);
        for (const ToolMenuEntry& e : tools) addCommand(menu, ToQ(e.text), e.command, send);
    });
}

}  // namespace sl::ui
