#include "ui/projwin/proj_menus.h"

#include "app/cconfig.h"
#include "app/paths.h"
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

bool ToolTakesExtension(const std::string& useFor, const std::string& extension) {
    if (extension.empty()) return false;
    std::size_t start = 0;
    while (start <= useFor.size()) {
        std::size_t comma = useFor.find(',', start);
        if (comma == std::string::npos) comma = useFor.size();
        std::string_view item = std::string_view(useFor).substr(start, comma - start);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (EqualsNoCase(item, extension)) return true;
        start = comma + 1;
    }
    return false;
}

void AppendSendTo(QMenu* menu, const std::string& path, const CConfig& config, const Send& send) {
    const std::string extension = ExtensionPart(FileNamePart(path));
    if (extension.empty()) return;
    QMenu* sub = menu->addMenu(QStringLiteral("Send to"));
    bool any = false;
    for (int i = 0; i < config.toolCount(); ++i) {
        const ToolRecord& tool = config.tool(i);
        if (!ToolTakesExtension(tool.useFor.str(), extension)) continue;
        AddCommand(sub, ToQ(tool.menuText.str()), kFirstSendTo + i, send);
        any = true;
    }
    if (!any) sub->addAction(QStringLiteral("(No editors defined for %1 files)").arg(ToQ(extension)));
}

void AppendToolMenu(QMenu* menu, const CConfig& config, int ownTool, const Send& send) {
    menu->addSeparator();
    for (int i = 0; i < config.toolCount(); ++i) {
        const ToolRecord& tool = config.tool(i);
        if (!tool.onMenu || i == ownTool) continue;
        AddCommand(menu, ToQ(tool.menuText.str()), kFirstToolCommand + i, send);
    }
}

}  // namespace sl::ui::proj
