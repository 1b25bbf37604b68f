/*
 * Fills context menus from the tool table of the configuration. A command number is a base plus
 * the tool's index in that table, so skipped tools leave gaps in the numbers and do not shift the
 * later ones. The two menus use different bases, which tells their commands apart.
 */
#include "ui/kit/tool_menus.h"

#include "app/cconfig.h"
#include "base/paths.h"
#include "ui/kit/command_item.h"
#include "ui/kit/text.h"

#include <QAction>
#include <QMenu>

#include <string_view>

namespace sl::ui {

// Compares whole items, not parts of them. With "txt, htm" and "htm", the first pass takes "txt",
// the second starts at 4, trims " htm" and matches.
bool ToolTakesExtension(const std::string& useFor, const std::string& extension) {
    if (extension.empty()) return false;
    std::size_t start = 0;
    while (start <= useFor.size()) {
        std::size_t comma = useFor.find(',', start);
        // The last item has no comma after it; using the end of the string makes start pass the
        // size and ends the loop.
        if (comma == std::string::npos) comma = useFor.size();
        std::string_view item = std::string_view(useFor).substr(start, comma - start);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (EqualsNoCase(item, extension)) return true;
        start = comma + 1;
    }
    return false;
}

void AppendSendTo(QMenu* menu, const CConfig& config, const std::string& path, const std::function<void(int)>& send) {
    const std::string extension = ExtensionPart(FileNamePart(path));
    if (extension.empty()) return;
    QMenu* sub = menu->addMenu(QStringLiteral("Send to"));
    bool any = false;
    for (int i = 0; i < config.toolCount(); ++i) {
        const ToolRecord& tool = config.tool(i);
        if (!ToolTakesExtension(tool.useFor.str(), extension)) continue;
        AddCommandItem(sub, ToQ(tool.menuText.str()), 1100 + i, send);
        any = true;
    }
    // This entry is not connected to send.
    if (!any) sub->addAction(QStringLiteral("(No editors defined for %1 files)").arg(ToQ(extension)))->setData(0);
}

// An ownTool that is no valid index, such as -1, leaves out nothing.
void AppendToolItems(QMenu* menu, const CConfig& config, int ownTool, const std::function<void(int)>& send) {
    menu->addSeparator();
    for (int i = 0; i < config.toolCount(); ++i) {
        const ToolRecord& tool = config.tool(i);
        if (!tool.onMenu || i == ownTool) continue;
        AddCommandItem(menu, ToQ(tool.menuText.str()), 1005 + i, send);
    }
}

}  // namespace sl::ui
