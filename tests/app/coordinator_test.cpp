// The Windows menu: its tool items and its commands.
#include "app/coordinator.h"
#include "platform/process_list.h"
#include "tool_fixture.h"

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::test;

// The base SetUp has to run first, because it makes the config and tools that are dereferenced
// here.
struct Coordinator : ToolFixture {
    std::unique_ptr<CMainWin> main;
    void SetUp() override {
        ToolFixture::SetUp();
        main = std::make_unique<CMainWin>(*config, ui, *tools, windows);
    }
};

TEST_F(Coordinator, ToolMenuListsMarkedToolsAfterASeparatorLeavingOutTheOwnTool) {
    // A tool's command number is 1005 plus its index, so leaving out Telnet session makes a gap at
    // 1008 and does not renumber the tools after it. 1006 is missing because Messages is the
    // window that asks.
    tool(kToolTelnetSession).onMenu = 0;
    std::vector<MenuItem> items = main->FillToolMenu(kToolMessages);
    std::vector<MenuItem> expected{{0, ""},
                                   {1005, "&Project manager"},
                                   {1007, "&FTP session"},
                                   {1009, "&Resource browser"},
                                   {1010, "&Image map editor"},
                                   {1011, "&HTML editor"},
                                   {1012, "&Graphics editor"},
                                   {1013, "&Web browser"}};
    EXPECT_EQ(items, expected);
    std::vector<MenuItem> rebuilt = main->RebuildWindowsMenu();
    ASSERT_EQ(rebuilt.size(), expected.size() + 1);  // the messages window is back
    // Index 2 follows the separator and the project manager. Telnet session stays out here as
    // well, which is why the size grows by one and not by two.
    EXPECT_EQ(rebuilt[2], (MenuItem{1006, "&Messages"}));
}

TEST_F(Coordinator, ShowAndHideAllReachEveryToolButHideLeavesTheProjectWindow) {
    useRecorderFor(kToolHtmlEditor);
    // With an empty path these two have nothing to start, so the only program that showing all can
    // launch is the recorder.
    tool(kToolGraphicsEditor).path = "";
    tool(kToolWebBrowser).path = "";
    EXPECT_TRUE(main->WindowsCommand(kCmdHideAllWindows));
    EXPECT_EQ(windows.calls,
              (std::vector<std::string>{"minimise 1", "minimise 2", "minimise 3", "minimise 4", "minimise 5"}));
    // Hiding never starts a program that is not running.
    EXPECT_EQ(FindProcessByPath(recorder), 0);

    windows.calls.clear();
    EXPECT_TRUE(main->WindowsCommand(kCmdShowAllWindows));
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"show 0", "show 1", "show 2", "show 3", "show 4", "show 5"}));
    // The HTML editor was not running: showing it starts it without a file.
    EXPECT_EQ(started(1), (std::vector<std::vector<std::string>>{{}}));
    EXPECT_FALSE(ui.waitCursor.empty());
}

TEST_F(Coordinator, ToolCommandsShowOneToolAndOthersAreNotWindowsCommands) {
    // The return value tells whether the number belongs to this menu, not whether anything
    // happened. 1065 lies in the range but has no tool, so it is taken and ignored, while 999 and
    // 1100 are left for others. Of the three accepted commands only the first, 1009, reaches a
    // window.
    EXPECT_TRUE(main->WindowsCommand(1005 + kToolResourceBrowser));
    EXPECT_TRUE(main->WindowsCommand(1005 + 60));  // no such tool: nothing
    windows.windowsExist = false;
    EXPECT_TRUE(main->WindowsCommand(1005 + kToolMessages));  // no window yet: nothing
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"show 4"}));
    EXPECT_FALSE(main->WindowsCommand(999));
    EXPECT_FALSE(main->WindowsCommand(1100));
}

TEST_F(Coordinator, BrowserSizeWithoutABrowserSaysSo) {
    // Both rounds count as having no browser: the path is empty in the first, and in the second
    // the built-in mark outweighs a path that is set.
    for (bool builtIn : {false, true}) {
        ui.messages.clear();
        tool(kToolWebBrowser).path = builtIn ? "/usr/bin/some-browser" : "";
        tool(kToolWebBrowser).builtIn = builtIn;
        EXPECT_TRUE(main->WindowsCommand(kCmdBrowser800));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "You have not yet specified the web browser you wish to use.");
    }
    // A browser that is set but not running: nothing happens, nothing starts.
    ui.messages.clear();
    useRecorderFor(kToolWebBrowser);
    tool(kToolWebBrowser).builtIn = 0;
    EXPECT_TRUE(main->WindowsCommand(kCmdBrowser1024));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(FindProcessByPath(recorder), 0);
}

TEST_F(Coordinator, ShowMessagesReloadsAndBringsTheMessageWindowForward) {
    main->ShowMessages();
    // One entry means a single reload, and its value true is the request to bring the window
    // forward.
    EXPECT_EQ(ui.reloads, (std::vector<bool>{true}));
}
