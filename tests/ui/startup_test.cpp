#include "app/cconfig.h"
#include "app/clog.h"
#include "app/paths.h"
#include "app/registry.h"
#include "support/recording_sound.h"
#include "support/sandbox.h"
#include "ui/desktop_hooks.h"
#include "ui/kit/qt_ui_services.h"
#include "ui/session/log_view.h"
#include "ui/session/log_win.h"
#include "ui/shell.h"
#include "ui_support.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// A top-level window that notes when it is made and destroyed.
class NotingWindow : public QWidget {
public:
    NotingWindow(std::vector<std::string>& events, std::string name) : events_(events), name_(std::move(name)) {
        setObjectName(QString::fromStdString(name_));
        events_.push_back("create " + name_);
    }
    ~NotingWindow() override { events_.push_back("destroy " + name_); }

private:
    std::vector<std::string>& events_;
    std::string name_;
};

struct DesktopTest : ::testing::Test {
    DesktopTest() : scope(home.dir()) {}
    ~DesktopTest() override { Shell() = ShellActions(); }
    void addNotingWindows(DesktopShell& shell) {
        const char* names[] = {"project", "messages", "ftp", "telnet", "resources", "maps"};
        for (int tool : {0, 2, 3, 4, 5})
            shell.SetFactory(tool, [this, tool, names] { return std::make_unique<NotingWindow>(events, names[tool]); });
    }
    Sandbox home;
    HomeScope scope;
    RecordingSound sound;
    QtUiServices ui;
    std::vector<std::string> events;
};

}  // namespace

TEST_F(DesktopTest, WindowsAreMadeAndDestroyedInTheirOrder) {
    DesktopShell shell(ui);
    InstallDesktopServices(shell);
    addNotingWindows(shell);
    LifecycleHooks hooks = DesktopLifecycleHooks(shell);
    hooks.showSplash = [this] { events.push_back("splash"); };
    auto create = hooks.createWindows;
    hooks.createWindows = [&, create] {
        create();
        events.push_back(shell.Messages() ? "messages exists" : "no messages");
    };
    auto destroyWindows = hooks.destroyWindows;
    hooks.destroyWindows = [&, destroyWindows] {
        events.push_back(FileExists(home.path("siteloom.cfg")) ? "config already written" : "config not yet written");
        destroyWindows();
    };
    hooks.destroyProject = [this] { events.push_back("destroy project data"); };
    {
        Application app(ui, sound, hooks);
        app.Startup("");
        EXPECT_EQ(App().ui, &ui);
        ASSERT_NE(shell.Messages(), nullptr);
        EXPECT_EQ(shell.MainWindow(), shell.Window(kToolProjectManager));
        for (int tool = 0; tool < DesktopShell::kWindows; ++tool)
            EXPECT_FALSE(shell.Window(tool)->isVisible()) << "created hidden: " << tool;
        QTimer::singleShot(0, [] { Shell().exitProgram(); });
        EXPECT_EQ(app.Run(), 0);
    }
    EXPECT_TRUE(FileExists(home.path("siteloom.cfg"))) << "the configuration is written at shutdown";
    EXPECT_EQ(events, (std::vector<std::string>{"splash", "create ftp", "create maps", "create resources",
                                                 "create telnet", "create project", "messages exists",
                                                 "config not yet written", "destroy maps", "destroy resources",
                                                 "destroy telnet", "destroy ftp", "destroy project",
                                                 "destroy project data"}));
    EXPECT_EQ(shell.Window(kToolMessages), nullptr) << "the message window goes after the coordinator";
    EXPECT_EQ(shell.Window(kToolProjectManager), nullptr);
}

TEST_F(DesktopTest, TheMessageWindowStandsAsMainWindowUntilAProjectWindowExists) {
    DesktopShell shell(ui);
    InstallDesktopServices(shell);
    LifecycleHooks hooks = DesktopLifecycleHooks(shell);
    hooks.showSplash = {};
    Application app(ui, sound, hooks);
    app.Startup("");
    CLogWin* log = shell.Messages();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(shell.MainWindow(), log);
    // The start-up banner is in the list once the level shows details.
    App().config->values().messageLevel = 3;
    App().log->Report(4, "Begin project update");
    ui.ReloadMessages(true);
    EXPECT_TRUE(log->isVisible()) << "brought forward";
    ASSERT_EQ(log->view()->count(), 2);
    EXPECT_EQ(log->view()->item(1)->text(), QStringLiteral("Begin project update"));

    bool shownInLoop = false;
    QTimer::singleShot(0, [&] {
        shownInLoop = log->isVisible();
        log->close();  // ends the program: there is no project window
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(shownInLoop);
}

TEST_F(DesktopTest, WindowsCommandsShowAndHideTheProgramsWindows) {
    DesktopShell shell(ui);
    InstallDesktopServices(shell);
    addNotingWindows(shell);
    std::vector<std::pair<int, bool>> external;
    shell.externalTool = [&](int tool, bool show) { external.emplace_back(tool, show); };
    LifecycleHooks hooks = DesktopLifecycleHooks(shell);
    hooks.showSplash = {};
    Application app(ui, sound, hooks);
    app.Startup("");
    QWidget* project = shell.Window(kToolProjectManager);
    project->show();

    Shell().windowsCommand(1005 + kToolMessages);
    EXPECT_TRUE(shell.Window(kToolMessages)->isVisible());
    Shell().windowsCommand(1001);
    for (int tool = 1; tool < DesktopShell::kWindows; ++tool)
        EXPECT_TRUE(shell.Window(tool)->isMinimized()) << tool;
    EXPECT_FALSE(project->isMinimized()) << "hide all leaves the project window";
    Shell().windowsCommand(1000);
    for (int tool = 0; tool < DesktopShell::kWindows; ++tool) {
        EXPECT_TRUE(shell.Window(tool)->isVisible()) << tool;
        EXPECT_FALSE(shell.Window(tool)->isMinimized()) << tool;
    }
    EXPECT_EQ(external, (std::vector<std::pair<int, bool>>{{6, false}, {7, false}, {8, false},
                                                           {6, true}, {7, true}, {8, true}}))
        << "the external tools were hidden and shown with the program's windows";
    external.clear();
    Shell().windowsCommand(1005 + kToolHtmlEditor);
    EXPECT_EQ(external, (std::vector<std::pair<int, bool>>{{kToolHtmlEditor, true}}));

    // The tool entries come from the configuration.
    App().config->tool(kToolTelnetSession).onMenu = 0;
    std::vector<ToolMenuEntry> menu = Shell().toolMenu(-1);
    ASSERT_EQ(menu.size(), 8u);
    EXPECT_EQ(menu[0].command, 1005);
    EXPECT_EQ(menu[0].text, "&Project manager");
    EXPECT_EQ(menu[3].command, 1005 + kToolResourceBrowser);

    // Browser sizes without a browser: the user is told.
    QString text;
    WhenModal(QStringLiteral("IDD_KBN_MSGBOX"), [&](QWidget* box) {
        text = box->findChild<QLabel*>(QStringLiteral("1001"))->text();
        ClickChild(box, QStringLiteral("1"));
    });
    Shell().windowsCommand(1003);
    EXPECT_EQ(text, QStringLiteral("You have not yet specified the web browser you wish to use."));
    app.Shutdown();
}

TEST_F(DesktopTest, StartupShowsTheSplashForItsTime) {
    DesktopShell shell(ui);
    InstallDesktopServices(shell);
    std::time_t now = 5000;
    int looks = 0;
    shell.splashClock = [&] { return now + looks++ / 5; };
    bool splashSeen = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("WC_SPLASH") && w->isVisible()) splashSeen = true;
    });
    Application app(ui, sound, DesktopLifecycleHooks(shell));
    app.Startup("");
    EXPECT_TRUE(splashSeen);
    EXPECT_GE(looks, 15);
    ASSERT_NE(shell.Messages(), nullptr) << "the windows come after the splash";
    SaveScreenshot(shell.Messages(), "message_window_at_startup");
    app.Shutdown();
}
