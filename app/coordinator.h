// CMainWin: ties the program's six top-level windows and the external tools
// together. It carries out the Windows-menu commands that every window
// shows, gives the windows the tool items of those menus as data, and brings
// the message window forward. It holds no data of its own.
#pragma once

#include <string>
#include <vector>

namespace sl {

class CConfig;
class ToolLauncher;
class ToolWindows;
class UiServices;

enum WindowsCommandNumber : int {
    kCmdShowAllWindows = 1000,
    kCmdHideAllWindows = 1001,
    kCmdBrowser640 = 1002,
    kCmdBrowser800 = 1003,
    kCmdBrowser1024 = 1004,
    kCmdFirstTool = 1005,  // + tool index
    kCmdLastWindowsCommand = 1099,
};

struct MenuItem {
    int command = 0;  // 0 for a separator
    std::string text;  // the menu text ("" for a separator)
    [[nodiscard]] bool separator() const { return command == 0; }
    bool operator==(const MenuItem&) const = default;
};

// The items a Windows menu keeps in front of the tool items: show all, hide
// all, then the browser size submenu, whose items are BrowserSizeItems().
[[nodiscard]] std::vector<MenuItem> WindowsMenuFixedItems();
[[nodiscard]] std::vector<MenuItem> BrowserSizeItems();

class CMainWin {
public:
    // All four must outlive the coordinator.
    CMainWin(CConfig& config, UiServices& ui, ToolLauncher& tools, ToolWindows& windows);

    // A separator, then one item (1005 + index, the menu text) per tool in
    // table order that is marked for the tool menu and is not `ownTool`.
    [[nodiscard]] std::vector<MenuItem> FillToolMenu(int ownTool) const;
    // What follows the first three items of a Windows menu when it opens
    // (the tool menu with no own tool); it replaces "(No tools defined)".
    [[nodiscard]] std::vector<MenuItem> RebuildWindowsMenu() const { return FillToolMenu(-1); }

    // Commands 1000 to 1099; false for a number outside the range.
    bool WindowsCommand(int command);
    void ShowTool(int tool);
    void HideTool(int tool);
    // Resizes the running web browser's window, keeping its place.
    void BrowserSize(int width, int height);
    // The message window reloads the log and comes forward.
    void ShowMessages();

private:
    void showOrHide(int tool, bool show);
    CConfig& config_;
    UiServices& ui_;
    ToolLauncher& tools_;
    ToolWindows& windows_;
};

}  // namespace sl
