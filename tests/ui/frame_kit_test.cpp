// What every frame window shares: the frame commands going to the shell,
// the Help menu, and the placement kept in the configuration's layout slots.
#include "app/cconfig.h"
#include "support/sandbox.h"
#include "ui/kit/frame_commands.h"
#include "ui/kit/frame_placement.h"
#include "ui/shell.h"
#include "ui_support.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// Records what reaches the shell.
struct ShellRecord {
    // Each handler appends one string with its argument, so a test can compare order and values in
    // a single check. The lambdas capture this, so the record must stay alive and at the same
    // address while they are installed.
    ShellRecord() {
        Shell().showHelpPage = [this](const std::string& p) { calls.push_back("help " + p); };
        Shell().showAbout = [this] { calls.push_back("about"); };
        Shell().exitProgram = [this] { calls.push_back("exit"); };
        Shell().windowsCommand = [this](int c) { calls.push_back("windows " + std::to_string(c)); };
    }
    // Puts default actions back, because the installed lambdas would otherwise refer to a
    // destroyed record when a later test runs a command.
    ~ShellRecord() { Shell() = ShellActions(); }
    std::vector<std::string> calls;
};

// Command 900 opens the page the window passes in, while 901 and 902 open fixed pages whatever is
// passed. The windows range is checked at both ends: 1000 and 1099 are forwarded with their
// number, 999 and 1100 are left to the caller.
TEST(FrameCommands, SharedCommandsReachTheShellAndOthersAreLeft) {
    struct Case {
        int command;
        bool taken;
        const char* call;
    };
    const Case cases[] = {
        {107, true, "exit"},           {900, true, "help own.htm"},
        {901, true, "help index.htm"}, {902, true, "help siteindx.htm"},
        {905, true, "about"},          {1000, true, "windows 1000"},
        {1005, true, "windows 1005"},  {1099, true, "windows 1099"},
        {106, false, nullptr},         {903, false, nullptr},
        {904, false, nullptr},         {999, false, nullptr},
        {1100, false, nullptr},
    };
    for (const Case& c : cases) {
        // A new record per case, so that calls holds nothing from the command before.
        ShellRecord shell;
        EXPECT_EQ(RunFrameCommand(c.command, "own.htm"), c.taken) << c.command;
        // A null call becomes an empty list: a command that is not taken must also leave the shell
        // untouched, not merely return false.
        const std::vector<std::string> expected =
            c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
        EXPECT_EQ(shell.calls, expected) << c.command;
    }
}

TEST(FrameCommands, ABuildWithoutTheShellServicesTakesThemQuietly) {
    Shell() = ShellActions();
    // The result tells who owns the command, not whether a handler ran, so it stays true here.
    for (int command : {107, 900, 901, 902, 905, 1000, 1099}) EXPECT_TRUE(RunFrameCommand(command, "own.htm"));
}

TEST(FrameCommands, HelpMenuSendsItsCommands) {
    QMainWindow window;
    std::vector<int> sent;
    QMenu* help = AddHelpMenu(window.menuBar(), [&](int c) { sent.push_back(c); });
    EXPECT_EQ(help->title(), QStringLiteral("&Help"));
    QStringList texts;
    for (QAction* a : help->actions()) {
        // The separator is recorded as "-" to check its position but is not triggered, so five
        // actions give four sent commands.
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (!a->isSeparator()) a->trigger();
    }
    EXPECT_EQ(texts, (QStringList{"&This window", "&Contents", "&Index", "-", "&About..."}));
    EXPECT_EQ(sent, (std::vector<int>{900, 901, 902, 905}));
}

struct FramePlacementTest : ::testing::Test {
    FramePlacementTest() : config(home.dir()) {}
    // The one menu gives the menu bar a height above zero, which the fixed-size test adds to the
    // client height.
    std::unique_ptr<QMainWindow> frame() {
        auto w = std::make_unique<QMainWindow>();
        w->menuBar()->addMenu(QStringLiteral("&File"));
        return w;
    }
    WindowLayout saved(int slot) {
        WindowLayout l;
        EXPECT_TRUE(config.GetLayout(slot, l));
        return l;
    }
    // Declared before config, which is constructed from home.dir(); members are built in this
    // order and destroyed in reverse.
    Sandbox home;
    CConfig config;
    static constexpr int kSlot = 4;
};

TEST_F(FramePlacementTest, FirstStartUsesTheFallbackAndStaysHidden) {
    WindowLayout none;
    // A default layout in the slot counts as nothing stored, so the first call takes the fallback
    // rectangle and the call without one returns false.
    config.SaveLayout(kSlot, none);
    auto w = frame();
    RestoreFramePlacement(w.get(), config, kSlot, QRect(90, 90, 480, 380));
    EXPECT_EQ(w->geometry(), QRect(90, 90, 480, 380));
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(RestoreFramePlacement(w.get(), config, kSlot)) << "nothing to restore";
}

// The stored states are 0 hidden, 1 normal, 2 minimised and 3 maximised. Each is saved from w and
// restored into a new frame, so the result can come from the configuration alone.
TEST_F(FramePlacementTest, ShownStatesComeBackAsTheyWereLeft) {
    auto w = frame();
    w->setGeometry(120, 80, 500, 300);
    SaveFramePlacement(w.get(), config, kSlot);
    EXPECT_EQ(saved(kSlot).showState, 0) << "hidden";

    w->show();
    // Showing a window completes asynchronously, so the placement is saved after the window system
    // has exposed it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    SaveFramePlacement(w.get(), config, kSlot);
    WindowLayout l = saved(kSlot);
    EXPECT_EQ(l.showState, 1);
    EXPECT_EQ(QRect(l.left, l.top, l.width, l.height), QRect(120, 80, 500, 300));
    auto again = frame();
    ASSERT_TRUE(RestoreFramePlacement(again.get(), config, kSlot));
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->geometry(), QRect(120, 80, 500, 300));

    // A maximised frame keeps the geometry it returns to, and comes back maximised.
    w->showMaximized();
    ASSERT_TRUE(PumpUntil([&] { return w->isMaximized(); }));
    SaveFramePlacement(w.get(), config, kSlot);
    l = saved(kSlot);
    EXPECT_EQ(l.showState, 3);
    EXPECT_EQ(QSize(l.width, l.height), QSize(500, 300));
    auto maximized = frame();
    ASSERT_TRUE(RestoreFramePlacement(maximized.get(), config, kSlot));
    EXPECT_TRUE(maximized->isMaximized());
    // The size must also survive the restore: leaving the maximised state would give 500 x 300
    // again.
    EXPECT_EQ(maximized->normalGeometry().size(), QSize(500, 300));

    // showMinimized() adds its flag to the current window state. Going through normal first clears
    // the maximised flag, so the saved state is 2 alone.
    w->showNormal();
    w->showMinimized();
    ASSERT_TRUE(PumpUntil([&] { return w->isMinimized(); }));
    SaveFramePlacement(w.get(), config, kSlot);
    EXPECT_EQ(saved(kSlot).showState, 2);
    auto minimized = frame();
    ASSERT_TRUE(RestoreFramePlacement(minimized.get(), config, kSlot));
    EXPECT_TRUE(minimized->isMinimized());
}

TEST_F(FramePlacementTest, FixedFramesTakeThePositionButKeepTheirSize) {
    const QSize client(300, 200);
    auto first = frame();
    WindowLayout none;
    config.SaveLayout(kSlot, none);
    RestoreFixedFramePlacement(first.get(), config, kSlot, QPoint(70, 70), client, first->menuBar());
    // Measured once and used for both frames, since frame() builds their menu bars alike.
    const int menu = first->menuBar()->sizeHint().height();
    EXPECT_GT(menu, 0);
    // The client size excludes the menu bar: with a menu 20 high, a client of 300 x 200 needs a
    // frame of 300 x 220.
    EXPECT_EQ(first->geometry(), QRect(70, 70, 300, 200 + menu));
    EXPECT_FALSE(first->isVisible());

    // A stored size is not used, and a maximised state shows the frame normally.
    WindowLayout l;
    l.left = 40;
    l.top = 30;
    l.width = 900;
    l.height = 700;
    l.showState = 3;
    config.SaveLayout(kSlot, l);
    auto fixed = frame();
    RestoreFixedFramePlacement(fixed.get(), config, kSlot, QPoint(70, 70), client, fixed->menuBar());
    EXPECT_TRUE(fixed->isVisible());
    EXPECT_FALSE(fixed->isMaximized());
    // Of the stored values only left 40 and top 30 are used; 900 x 700 gives way to the client
    // size plus the menu.
    EXPECT_EQ(fixed->geometry(), QRect(40, 30, 300, 200 + menu));
}

}  // namespace
