/*
 * Runs the program's startup, event loop and shutdown on a DesktopShell in a scratch home
 * directory and checks which windows exist, when they are made and when they go. The fixture owns
 * the home directory, sound, UI services and event list. A test installs the shell, takes its
 * lifecycle hooks, changes them as needed and gives them to an Application. The handler for the
 * browser dialog must be set before Startup, because the dialog opens inside that call and would
 * wait for an answer.
 */
#include "app/cconfig.h"
#include "base/clog.h"
#include "base/paths.h"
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
    // The event list is held by reference and written again in the destructor, so it must outlive
    // the window.
    NotingWindow(std::vector<std::string>& events, std::string name) : events_(events), name_(std::move(name)) {
        setObjectName(QString::fromStdString(name_));
        events_.push_back("create " + name_);
    }
    ~NotingWindow() override { events_.push_back("destroy " + name_); }

private:
    std::vector<std::string>& events_;
    std::string name_;
};

// The scope is built from the home directory, so home has to stay declared before it. Shell() is
// global and outlasts a test; emptying it keeps the next test from finding actions set for a
// DesktopShell that is already gone.
struct DesktopTest : ::testing::Test {
    DesktopTest() : scope(home.dir()) {}
    ~DesktopTest() override { Shell() = ShellActions(); }
    // A first run (no "siteloom.cfg" yet) asks for the web browser: cancel it.
    void cancelBrowserDialog() {
        WhenModal(QStringLiteral("IDD_BROWSER"), [this](QWidget* d) {
            events.push_back("browser dialog");
            ClickChild(d, QStringLiteral("2"));
        });
    }
    void addNotingWindows(DesktopShell& shell) {
        const char* names[] = {"project", "messages", "ftp", "telnet", "resources", "maps"};
        // Tool 1 is left out and keeps the shell's own factory, so no "create messages" event is
        // expected. The lambda copies the names array, which lets the factory run after this
        // function has returned.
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
    // The replacement calls this copy. Calling hooks.createWindows from inside itself would
    // recurse without end.
    auto create = hooks.createWindows;
    hooks.createWindows = [&, create] {
        create();
        events.push_back(shell.Messages() ? "messages exists" : "no messages");
    };
    auto destroyWindows = hooks.destroyWindows;
    hooks.destroyWindows = [&, destroyWindows] {
        // Sampled before the windows go. With the file check after the block, this places the
        // write between here and the end of the Application.
        events.push_back(FileExists(home.path("siteloom.cfg")) ? "config already written" : "config not yet written");
        destroyWindows();
    };
    // This hook is replaced, not wrapped, so the shell's own version does not run in this test.
    hooks.destroyProject = [this] { events.push_back("destroy project data"); };
    cancelBrowserDialog();
    {
        Application app(ui, sound, hooks);
        app.Startup("");
        EXPECT_EQ(App().ui, &ui);
        ASSERT_NE(shell.Messages(), nullptr);
        EXPECT_EQ(shell.MainWindow(), shell.Window(kToolProjectManager));
        for (int tool = 0; tool < DesktopShell::kWindows; ++tool)
            EXPECT_FALSE(shell.Window(tool)->isVisible()) << "created hidden: " << tool;
        // Queued before Run because Run blocks in the event loop; without it the loop would have
        // nothing to end it.
        QTimer::singleShot(0, [] { Shell().exitProgram(); });
        EXPECT_EQ(app.Run(), 0);
    }
    EXPECT_TRUE(FileExists(home.path("siteloom.cfg"))) << "the configuration is written at shutdown";
    // Destruction does not mirror creation: ftp is made first but goes after telnet, and project
    // comes last both times.
    EXPECT_EQ(events,
              (std::vector<std::string>{"splash", "create ftp", "create maps", "create resources", "create telnet",
                                        "create project", "messages exists", "browser dialog", "config not yet written",
                                        "destroy maps", "destroy resources", "destroy telnet", "destroy ftp",
                                        "destroy project", "destroy project data"}));
    EXPECT_EQ(shell.Window(kToolMessages), nullptr) << "the message window goes after the coordinator";
    EXPECT_EQ(shell.Window(kToolProjectManager), nullptr);
}

TEST_F(DesktopTest, TheMessageWindowStandsAsMainWindowUntilAProjectWindowExists) {
    DesktopShell shell(ui);
    InstallDesktopServices(shell);
    // This program build has no project window.
    shell.SetFactory(kToolProjectManager, nullptr);
    LifecycleHooks hooks = DesktopLifecycleHooks(shell);
    // An empty hook leaves out the splash, so this test does not wait for it.
    hooks.showSplash = {};
    cancelBrowserDialog();
    Application app(ui, sound, hooks);
    app.Startup("");
    CLogWin* log = shell.Messages();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(shell.MainWindow(), log);
    // The start-up banner is in the list once the level shows details.
    App().config->values().messageLevel = 3;
    App().log->Report(kLogStatus, "Begin project update");
    ui.ReloadMessages(true);
    EXPECT_TRUE(log->isVisible()) << "brought forward";
    // Row 0 is the banner and row 1 the line just reported.
    ASSERT_EQ(log->view()->count(), 2);
    EXPECT_EQ(log->view()->item(1)->text(), QStringLiteral("Begin project update"));

    bool shownInLoop = false;
    // Visibility is sampled inside the loop, because the window is closed right after and could
    // not be judged once Run returns.
    QTimer::singleShot(0, [&] {
        shownInLoop = log->isVisible();
        log->close();  // ends the program: there is no project window
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(shownInLoop);
}

TEST_F(DesktopTest, StartupShowsTheSplashForItsTime) {
    DesktopShell shell(ui);
    InstallDesktopServices(shell);
    std::time_t now = 5000;
    int looks = 0;
    // A fake clock that moves one second every five looks: looks 1 to 5 give 5000, 6 to 10 give
    // 5001, 11 to 15 give 5002. The splash time passes without real waiting.
    shell.splashClock = [&] { return now + looks++ / 5; };
    bool splashSeen = false;
    // Queued before Startup, so it can see the splash only if the splash lets events through while
    // it is up.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("WC_SPLASH") && w->isVisible()) splashSeen = true;
    });
    cancelBrowserDialog();
    Application app(ui, sound, DesktopLifecycleHooks(shell));
    app.Startup("");
    EXPECT_TRUE(splashSeen);
    // Fifteen looks mean the clock was read until it had reached 5002; a splash that did not wait
    // would stop far earlier.
    EXPECT_GE(looks, 15);
    ASSERT_NE(shell.Messages(), nullptr) << "the windows come after the splash";
    shell.Messages()->show();
    SaveScreenshot(shell.Messages(), "message_window_at_startup");
    // Run is not entered here, so shutdown is called directly.
    app.Shutdown();
}
