// The Windows menu and the tools as top-level windows.
#include "app/coordinator.h"

#include "app/cconfig.h"
#include "base/clog.h"
#include "app/tool_windows.h"
#include "app/tools.h"
#include "base/ui_services.h"

namespace sl {
namespace {

// Tools 0 to 5 stand for the program's own windows.
constexpr int kLastOwnWindow = kToolMapEditor;

}  // namespace

std::vector<MenuItem> WindowsMenuFixedItems() {
    return {{kCmdShowAllWindows, "&1. Show all windows"}, {kCmdHideAllWindows, "&2. Hide all windows"}};
}

std::vector<MenuItem> BrowserSizeItems() {
    return {{kCmdBrowser640, "&1. 640 x 480"}, {kCmdBrowser800, "&2. 800 x 600"}, {kCmdBrowser1024, "&3. 1024 x 768"}};
}

CMainWin::CMainWin(CConfig& config, UiServices& ui, ToolLauncher& tools, ToolWindows& windows)
    : config_(config), ui_(ui), tools_(tools), windows_(windows) {}

// Starts with an entry of command 0 and empty text, followed by the tools marked for the menu
// except `ownTool`. The command keeps the tool's position: tool 3 gets kCmdFirstTool + 3 even when
// tool 2 is left out, so WindowsCommand can get the position back by subtraction.
std::vector<MenuItem> CMainWin::FillToolMenu(int ownTool) const {
    std::vector<MenuItem> items{{0, ""}};
    // The highest position that still fits in the command range; tools after it get no entry.
    const int last = kCmdLastWindowsCommand - kCmdFirstTool;
    for (int i = 0; i < config_.toolCount() && i <= last; ++i) {
        const ToolRecord& t = config_.tool(i);
        if (!t.onMenu || i == ownTool) continue;
        items.push_back({kCmdFirstTool + i, t.menuText.str()});
    }
    return items;
}

bool CMainWin::WindowsCommand(int command) {
    switch (command) {
        case kCmdShowAllWindows: {
            WaitCursorScope wait(ui_);
            // ShowTool also starts external programs that have no window yet, so this can launch
            // several of them.
            for (int i = 0; i < config_.toolCount(); ++i) ShowTool(i);
            return true;
        }
        case kCmdHideAllWindows: {
            WaitCursorScope wait(ui_);
            // Begins at 1, so tool 0 stays as it is, although showing all windows includes it.
            for (int i = 1; i < config_.toolCount(); ++i) HideTool(i);
            return true;
        }
        case kCmdBrowser640: BrowserSize(640, 480); return true;
        case kCmdBrowser800: BrowserSize(800, 600); return true;
        case kCmdBrowser1024: BrowserSize(1024, 768); return true;
        default: break;
    }
    if (command < kCmdFirstTool || command > kCmdLastWindowsCommand) return false;
    int tool = command - kCmdFirstTool;
    // A command of the tool range counts as handled even when no tool has that position; nothing
    // is shown then.
    if (tool < config_.toolCount()) ShowTool(tool);
    return true;
}

void CMainWin::ShowTool(int tool) { showOrHide(tool, true); }
void CMainWin::HideTool(int tool) { showOrHide(tool, false); }

void CMainWin::showOrHide(int tool, bool show) {
    if (tool < 0 || tool >= config_.toolCount()) return;
    const ToolRecord& t = config_.tool(tool);
    if (t.builtIn && tool <= kLastOwnWindow) {
        if (!windows_.HasWindow(tool)) return;
        if (show)
            windows_.ShowWindow(tool);
        else
            windows_.MinimiseWindow(tool);
        return;
    }
    if (t.builtIn) return;  // a built-in tool without a window of its own
    const std::string program = t.path.str();
    ProgramWindows w = tools_.FindProgramWindows(program);
    if (w.front()) {
        if (show)
            ActivateWindow(w.front());
        else
            MinimiseWindow(w.front());
        return;
    }
    // Reached when the program has no window. Only showing may start it; hiding leaves it alone.
    if (show && !program.empty()) tools_.StartOrActivateProgram(program);
}

void CMainWin::BrowserSize(int width, int height) {
    // The count is tested first, so the index exists before tool() is asked for it.
    if (config_.toolCount() <= kToolWebBrowser || config_.tool(kToolWebBrowser).path.empty() ||
        config_.tool(kToolWebBrowser).builtIn) {
        Log().Report(kLogBox | kLogStatus, "You have not yet specified the web browser you wish to use.");
        return;
    }
    const ToolRecord& browser = config_.tool(kToolWebBrowser);
    ProgramWindows w = tools_.FindProgramWindows(browser.path.str());
    // A browser without a window is not started just to be resized.
    if (!w.front()) return;
    ResizeWindow(w.front(), width, height);
    ActivateWindow(w.front());
}

void CMainWin::ShowMessages() { ui_.ReloadMessages(true); }

}  // namespace sl
