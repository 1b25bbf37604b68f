// The desktop shell wired to the tools, the coordinator and the editor
// link: real windows on the offscreen platform, the recording helper as
// the external programs, the link socket served by the program's loop.
#include "app/cconfig.h"
#include "base/clog.h"
#include "app/coordinator.h"
#include "app/editor_link.h"
#include "app/editor_link_server.h"
#include "base/exchange_record.h"
#include "base/paths.h"
#include "app/registry.h"
#include "platform/link_socket.h"
#include "project/cdoc.h"
#include "html/tag_table.h"
#include "support/recorder.h"
#include "support/recording_sound.h"
#include "support/sandbox.h"
#include "ui/desktop_hooks.h"
#include "ui/kit/qt_ui_services.h"
#include "ui/prefs/browser_dlg.h"
#include "ui/resbrowser/install.h"
#include "ui/resbrowser/res_doc.h"
#include "ui/resbrowser/res_win.h"
#include "ui/session/log_view.h"
#include "ui/session/log_win.h"
#include "ui/shell.h"
#include "ui_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// A bare widget that is known only by its object name. start() gives it to the shell as the window
// of tools 0, 2, 3, 4 and 5, so the tests of showing, hiding and disabling windows need none of
// the real ones.
class PlainWindow : public QWidget {
public:
    explicit PlainWindow(const char* name) { setObjectName(QLatin1String(name)); }
};

struct ShellTest : ::testing::Test {
    // The records directory is made before the reader that is pointed at it. The recorder's path
    // stays in a field because tests put it into the tool configuration as the browser, editor or
    // graphics program.
    ShellTest() : scope(home.dir()) {
        EXPECT_TRUE(MakeDirectories(home.path("records")));
        records = std::make_unique<RecorderRecords>(home.path("records"));
        recorder = CopyOfRecorder(home.path("bin/"));
    }
    // The order matters: the application was built with hooks made from the shell, so it goes
    // first. The global shell actions are emptied last, so that no later test can call into a
    // shell that has been destroyed. This also covers the tests that end without calling
    // Shutdown().
    ~ShellTest() override {
        app.reset();
        shell.reset();
        records.reset();
        Shell() = ShellActions();
    }
    // Starts the program; a first run's browser dialog is cancelled unless
    // the test answers it itself.
    void start(bool answerFirstRun = true, bool otherWindows = false, const std::string& tail = "",
               const std::function<void(LifecycleHooks&)>& adjust = {}) {
        shell = std::make_unique<DesktopShell>(ui);
        InstallDesktopServices(*shell);
        // The lambda copies the array of names, because the shell calls the factory after this
        // block has ended. Tool 1 is left out of the loop and keeps whatever window the shell
        // makes for it.
        if (otherWindows) {
            const char* names[] = {"project", "", "ftp", "telnet", "resources", "maps"};
            for (int tool : {0, 2, 3, 4, 5})
                shell->SetFactory(tool, [names, tool] { return std::make_unique<PlainWindow>(names[tool]); });
        }
        // The hooks are changed before the application receives them. The splash is taken out
        // first and `adjust` runs afterwards, so a test sees the final set and can wrap a hook,
        // for instance by keeping the old openProject and calling it from its own.
        LifecycleHooks hooks = DesktopLifecycleHooks(*shell);
        hooks.showSplash = {};
        if (adjust) adjust(hooks);
        // The answer has to be arranged before Startup(), because the dialog is modal and
        // Startup() does not come back until it is closed.
        if (answerFirstRun)
            WhenModal(QStringLiteral("IDD_BROWSER"), [](QWidget* d) { ClickChild(d, QStringLiteral("2")); });
        app = std::make_unique<Application>(ui, sound, hooks);
        app->Startup(tail);
    }
    // Dereferences the registry's pointer without a check, so it may be used only between start()
    // and the shutdown.
    CConfig& config() { return *App().config; }
    std::string logText() const { return ReadWholeFile(home.path("korbinet.log")); }
    // Arguments after the program of every copy started so far.
    std::vector<std::vector<std::string>> started(std::size_t atLeast) {
        // Waits until at least that many starts are recorded, then drops the program's own name
        // from each. A copy started without a file therefore gives an empty list. Starts beyond
        // the number asked for are returned too, which is why the tests check the exact size
        // afterwards.
        std::vector<std::vector<std::string>> out;
        for (auto& [pid, argv] : records->WaitForStarts(atLeast))
            out.push_back(std::vector<std::string>(argv.begin() + 1, argv.end()));
        return out;
    }
    // Keys and double clicks in the tests depend on the window being the active one, and
    // activation arrives through the event loop, so both steps are waited for. A failed ASSERT
    // here only leaves this helper; the calling test goes on.
    void activate(QWidget* w) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        ASSERT_TRUE(PumpUntil([w] { return QApplication::activeWindow() == w; }));
    }
    // Sends one request over the link socket while the program's loop runs.
    LinkAnswer request(int message, int first = 0, int second = 0) {
        // The socket is served by this thread's loop, so sending from here would block the very
        // loop that has to answer. The client thread sends while this one pumps. It writes the
        // answer, `ok` and `error` before setting `done`, and they are read only after the join.
        // The pump's limit of 6000 is above the request's 5000, so a request that gives up is
        // still seen and reported.
        LinkAnswer answer;
        std::atomic<bool> done{false};
        bool ok = false;
        std::string error;
        std::thread client([&] {
            ok = SendLinkRequest(LinkSocketPath(home.dir()), {static_cast<std::uint32_t>(message), first, second},
                                 answer, error, 5000);
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 6000));
        client.join();
        EXPECT_TRUE(ok) << error;
        return answer;
    }

    // The order of these members is part of the set-up: `scope` is built from the directory of
    // `home`, and the shell and the application use `ui` and `sound`. Members are destroyed in
    // reverse, so whatever is used outlives its users.
    Sandbox home;
    HomeScope scope;
    RecordingSound sound;
    QtUiServices ui;
    std::unique_ptr<RecorderRecords> records;
    std::string recorder;
    std::unique_ptr<DesktopShell> shell;
    std::unique_ptr<Application> app;
};

}  // namespace

TEST_F(ShellTest, TheCoordinatorLivesFromStartUpToShutdown) {
    start();
    ASSERT_NE(App().coordinator, nullptr);
    ASSERT_NE(shell->tools(), nullptr);
    ASSERT_NE(shell->link(), nullptr);
    ASSERT_NE(shell->linkServer(), nullptr);
    EXPECT_TRUE(shell->linkServer()->running());
    // A lambda rather than a value, because the socket file is looked up twice: it must exist
    // while the program runs and be gone after Shutdown(). The shutdown is called explicitly so
    // that the shell is still there to be asked for its link.
    auto present = [this] { return ::access(LinkSocketPath(home.dir()).c_str(), F_OK) == 0; };
    EXPECT_TRUE(present());
    app->Shutdown();
    EXPECT_EQ(App().coordinator, nullptr);
    EXPECT_EQ(shell->link(), nullptr);
    EXPECT_FALSE(present()) << "the socket goes with the program";
}

TEST_F(ShellTest, FirstRunConfirmedShowsTheWelcomePage) {
    ASSERT_FALSE(recorder.empty());
    QString preset;
    // Starts as true so that the test fails if the dialog never comes up; an unset `preset` alone
    // would look just like the expected result. The handler empties the box, notes whether OK is
    // enabled, and only then enters the path and confirms.
    bool okWhileEmpty = true;
    WhenModal(QStringLiteral("IDD_BROWSER"), [&](QWidget* d) {
        auto* box = d->findChild<QLineEdit*>(QStringLiteral("100"));
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("1"));
        preset = box->text();
        box->clear();
        okWhileEmpty = ok->isEnabled();
        box->setText(QString::fromStdString(recorder));
        SaveScreenshot(d, "browser_dialog");
        ok->click();
    });
    start(false);
    EXPECT_TRUE(preset.isEmpty()) << "the web browser tool had no path";
    EXPECT_FALSE(okWhileEmpty) << "OK waits for a path";
    EXPECT_EQ(config().tool(kToolWebBrowser).path.str(), recorder);
    auto starts = started(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], std::vector<std::string>{FileUrl(home.path("help/welcome.htm"))});
}

TEST_F(ShellTest, FirstRunCancelledSkipsTheWelcomePage) {
    start();
    EXPECT_TRUE(config().tool(kToolWebBrowser).path.empty());
    EXPECT_EQ(logText().find("View File:"), std::string::npos) << "no page went to a browser";
    // The first program is shut down before the second start in the same home directory. That
    // start arranges no answer for the browser dialog, so one that did appear would be left
    // without anybody to close it.
    app->Shutdown();
    // The next start is no first run: no dialog comes up.
    start(false);
    EXPECT_FALSE(config().firstRun());
}

TEST_F(ShellTest, HelpPagesGoToTheConfiguredBrowser) {
    start();
    // The path is set after the start, so the test also shows that the browser is looked up when a
    // page is opened and not once at start-up.
    config().tool(kToolWebBrowser).path = recorder;
    CLogWin* log = shell->Messages();
    ASSERT_NE(log, nullptr);
    log->Command(CLogWin::kHelpWindow);
    auto starts = started(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], std::vector<std::string>{FileUrl(home.path("help/msghelp.htm"))});
}

TEST_F(ShellTest, PagesSentToTheBrowserToolAreExpandedFirst) {
    start();
    config().tool(kToolWebBrowser).path = recorder;
    const std::string page = home.write("site/page.htm", "<html><body>Hello</body></html>");
    // The browser is given korbinet.htm, written beside the page, and not page.htm itself. The
    // last check makes sure that the text of the page survived the expansion.
    Shell().runTool(kToolWebBrowser, page);
    auto starts = started(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], std::vector<std::string>{FileUrl(home.path("site/korbinet.htm"))});
    EXPECT_NE(ReadWholeFile(home.path("site/korbinet.htm")).find("Hello"), std::string::npos);
}

TEST_F(ShellTest, WindowsMenuShowsAndHidesTheProgramsWindowsAndStartsTools) {
    start(true, true);
    QWidget* project = shell->Window(kToolProjectManager);
    ASSERT_NE(project, nullptr);
    project->show();
    // Only the HTML editor is pointed at the recorder, so showing all windows must leave exactly
    // one recorded start.
    config().tool(kToolHtmlEditor).path = recorder;
    config().tool(kToolGraphicsEditor).path = "";

    // A command of 1005 plus a tool's number shows that tool's window. Command 1001 minimises
    // windows 1 and up but spares window 0, the project window, and 1000 brings all of them back,
    // which is why the two loops begin at different numbers.
    Shell().windowsCommand(1005 + kToolMessages);
    EXPECT_TRUE(shell->Window(kToolMessages)->isVisible());
    Shell().windowsCommand(1001);
    for (int tool = 1; tool < DesktopShell::kWindows; ++tool) EXPECT_TRUE(shell->Window(tool)->isMinimized()) << tool;
    EXPECT_FALSE(project->isMinimized()) << "hide all leaves the project window";
    Shell().windowsCommand(1000);
    for (int tool = 0; tool < DesktopShell::kWindows; ++tool) {
        EXPECT_TRUE(shell->Window(tool)->isVisible()) << tool;
        EXPECT_FALSE(shell->Window(tool)->isMinimized()) << tool;
    }
    // Show all started the HTML editor, which was not running, without a file.
    auto starts = started(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts[0].empty());

    // The Windows menu of a frame lists the coordinator's tools.
    config().tool(kToolTelnetSession).onMenu = 0;
    QMenu* windows = nullptr;
    for (QAction* a : shell->Messages()->menuBar()->actions())
        if (a->text() == QStringLiteral("&Windows")) windows = a->menu();
    ASSERT_NE(windows, nullptr);
    // The signal is sent by hand so that the frame fills its menu as it would on opening, without
    // a popup that would have to be closed. It must come after the change to `onMenu`, or the menu
    // would not show its effect.
    emit windows->aboutToShow();
    QStringList texts;
    // Entries below 1005 are commands such as show all (1000) and hide all (1001), not tools. An
    // action without data counts as 0 and is passed over as well.
    for (QAction* a : windows->actions())
        if (!a->isSeparator() && a->data().toInt() >= 1005) texts << a->text();
    std::vector<MenuItem> expected = App().coordinator->RebuildWindowsMenu();
    QStringList want;
    for (const MenuItem& m : expected)
        if (!m.separator()) want << QString::fromStdString(m.text);
    EXPECT_EQ(texts, want);
    // Checked apart from the comparison above, which would also hold if the menu and the
    // coordinator both still listed the tool that was taken off.
    EXPECT_FALSE(texts.contains(QString::fromStdString(config().tool(kToolTelnetSession).menuText.str())));

    // Browser sizes without a browser: the user is told.
    QString text;
    // The "1001" in this handler is the object name of the label holding the message; it has
    // nothing to do with the menu command of the same number.
    WhenModal(QStringLiteral("IDD_KBN_MSGBOX"), [&](QWidget* box) {
        text = box->findChild<QLabel*>(QStringLiteral("1001"))->text();
        ClickChild(box, QStringLiteral("1"));
    });
    Shell().windowsCommand(1003);
    EXPECT_EQ(text, QStringLiteral("You have not yet specified the web browser you wish to use."));
    app->Shutdown();
}

TEST_F(ShellTest, AcceleratorsOfTheActiveWindowRunThroughTheLoop) {
    start();
    config().tool(kToolGraphicsEditor).path = recorder;
    CLogWin* log = shell->Messages();
    ASSERT_NE(log, nullptr);
    activate(log);
    // F1 is tool 0, so F8 brings up tool 7: the graphics editor is started.
    QTest::keyClick(log->windowHandle(), Qt::Key_F8);
    auto starts = started(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts[0].empty());

    // A modal box is no frame of the program: its keys are its own.
    App().config->values().messageLevel = 3;
    log->Reload();
    // The count is taken after a reload, and a report reaches the view only with the next one.
    // "After the box" and "A box" are both logged without being shown, so the count stays at
    // `before` until Ctrl+R works in the active message window, and then rises by 2.
    const int before = log->view()->count();
    App().log->Report(kLogStatus, "After the box");
    bool boxSawKey = false;
    WhenModal(QStringLiteral("IDD_KBN_MSGBOX"), [&](QWidget* box) {
        QTest::keyClick(box->windowHandle(), Qt::Key_R, Qt::ControlModifier);
        boxSawKey = box->isVisible();
        ClickChild(box, QStringLiteral("1"));
    });
    // Reporting with the box flag returns only when the handler above has closed the box, so
    // `boxSawKey` is settled by the next line.
    App().log->Report(kLogWarning | kLogBox, "A box");
    EXPECT_TRUE(boxSawKey);
    EXPECT_EQ(log->view()->count(), before) << "Ctrl+R in the box did not reload the message window";
    // The box had taken the activation, so the message window needs it back before the same key
    // can reach it.
    activate(log);
    QTest::keyClick(log->windowHandle(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(log->view()->count(), before + 2);
}

TEST_F(ShellTest, OpeningAMessageLineSendsItToTheEditorThroughTheLink) {
    start();
    const std::string editor = CopyOfRecorder(home.path("editor/"), "zerkel");
    ASSERT_FALSE(editor.empty());
    config().tool(kToolHtmlEditor).path = editor;
    // The view splits such a line: the row shows only "Missing file: logo.gif", while the path and
    // the position 1234 are kept for opening the file. The search below therefore compares with
    // the shortened text.
    App().log->Report(kLogWarning, "File: /site/index.htm Pos: 1234 Missing file: logo.gif");
    CLogWin* log = shell->Messages();
    log->Reload();
    CLogView* view = log->view();
    int row = -1;
    for (int i = 0; i < view->count(); ++i)
        if (view->item(i)->text() == QStringLiteral("Missing file: logo.gif")) row = i;
    ASSERT_GE(row, 0);
    activate(log);
    // The line is brought into view: a log with more lines than the window shows would leave it below.
    view->scrollToItem(view->item(row));
    // The rectangle is in viewport coordinates and changes with scrolling, so it is taken after
    // the row has been brought into view.
    QRect line = view->visualItemRect(view->item(row));
    ASSERT_TRUE(view->viewport()->rect().contains(line.center()));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, line.center());
    auto starts = started(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], std::vector<std::string>{"/site/index.htm"});
    // The editor's command line carries the path alone. The position travels in the exchange file,
    // which is read once the editor's start has been recorded.
    ExchangeRecord record;
    ASSERT_TRUE(ReadExchangeFile(home.path("korbinet.ipc"), record));
    EXPECT_EQ(record.path.str(), "/site/index.htm");
    EXPECT_EQ(record.position, 1234);
}

TEST_F(ShellTest, TheLinkServesTheEditorsRequestsFromTheLoop) {
    start(true, true);
    // The result only says that the request was served; the path of the log itself is handed over
    // in the exchange file.
    LinkAnswer answer = request(kLinkLogPath);
    EXPECT_EQ(answer.result, 1);
    ExchangeRecord record;
    ASSERT_TRUE(ReadExchangeFile(home.path("korbinet.ipc"), record));
    EXPECT_EQ(record.path.str(), home.path("korbinet.log"));

    EXPECT_EQ(request(kLinkIsProjectOpen).result, 0) << "no project window has given the link a project";

    EXPECT_FALSE(shell->Messages()->isVisible());
    request(kLinkShowMessages);
    EXPECT_TRUE(shell->Messages()->isVisible());

    request(kLinkWindowsCommand, 1001);
    EXPECT_TRUE(shell->Window(kToolFtpSession)->isMinimized());

    answer = request(kLinkRebuildWindowsMenu);
    // Each tool in the answer has its command number followed by a tab, so 1006 is the entry of
    // tool 1 (1005 + 1).
    EXPECT_NE(answer.text.find("1006\t"), std::string::npos) << answer.text;
}

TEST_F(ShellTest, TheCommandLineProjectOpensAndIsSavedAtShutdown) {
    const std::string path = home.path("site/site.prj");
    EXPECT_TRUE(MakeDirectories(home.path("site")));
    // The project is copied into the sandbox because the shutdown saves it, which would otherwise
    // change the shared fixture.
    ASSERT_TRUE(WriteWholeFile(path, ReadWholeFile(std::string(SITELOOM_FIXTURES) + "/project/valid.prj")));
    // The first run's browser question has tests of its own; here it would only stand in the way.
    start(false, false, path, [](LifecycleHooks& hooks) { hooks.firstRunBrowserDialog = {}; });
    ASSERT_NE(App().project, nullptr);
    EXPECT_TRUE(App().project->IsOpen());
    EXPECT_EQ(App().project->FilePath(), path);
    EXPECT_EQ(App().project->ProjectDirectory(), home.path("site/"));
    EXPECT_NE(InstalledTagList(), nullptr);
    app->Shutdown();
    EXPECT_EQ(App().project, nullptr);
    EXPECT_TRUE(FileExists(home.path("site/site.bak"))) << "saving made the backup copy first";
    EXPECT_TRUE(FileExists(path));
}

TEST_F(ShellTest, AMissingProjectIsReportedAndNothingElseOpens) {
    struct Case {
        bool fromCommandLine;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromCommandLine ? "command line" : "recent list");
        const std::string missing = home.path("gone/old.prj");
        QString text;
        WhenModal(QStringLiteral("IDD_KBN_MSGBOX"), [&](QWidget* box) {
            text = box->findChild<QLabel*>(QStringLiteral("1001"))->text();
            ClickChild(box, QStringLiteral("1"));
        });
        int shown = 0, samples = 0;
        start(true, false, c.fromCommandLine ? missing : std::string(), [&](LifecycleHooks& hooks) {
            auto open = hooks.openProject;
            // The replacement runs inside Startup(), when the configuration is already there but
            // no project has been opened yet. That is the moment to put the missing path into the
            // recent list and to swap the shell's actions for counters. The kept hook then does
            // the real work.
            hooks.openProject = [&, open](const std::string& tail) {
                if (!c.fromCommandLine) App().config->values().recent[0] = missing;
                shell->showProject = [&] { ++shown; };
                shell->openSampleProject = [&] { ++samples; };
                open(tail);
            };
        });
        EXPECT_TRUE(text.contains(QString::fromStdString(missing))) << text.toStdString();
        EXPECT_FALSE(App().project->IsOpen());
        EXPECT_EQ(samples, 0) << "the sample project is only for a first run without any project";
        EXPECT_EQ(shown, c.fromCommandLine ? 1 : 0) << "a command-line project is shown whatever the result";
        // Both go before the round ends, because the hooks and the shell's counters refer to
        // variables of this round. With the configuration file removed as well, the second case is
        // a first run again, as start() expects when it arranges to cancel the browser dialog.
        app.reset();
        shell.reset();
        ::unlink(home.path("siteloom.cfg").c_str());
    }
}

TEST_F(ShellTest, AFirstRunWithoutProjectsOpensTheSampleProject) {
    int samples = 0;
    start(true, false, "", [&](LifecycleHooks& hooks) {
        auto open = hooks.openProject;
        // The sample action is replaced by a counter just before the real hook decides what to
        // open, so the test sees the decision without opening a sample.
        hooks.openProject = [&, open](const std::string& tail) {
            shell->openSampleProject = [&] { ++samples; };
            open(tail);
        };
    });
    EXPECT_EQ(samples, 1);
}

TEST_F(ShellTest, AboutPlaysItsSoundAndShowsTheSplashUntilClicked) {
    start();
    // Sounds from the start-up are forgotten, so that the size of 1 checked below counts the About
    // sound alone.
    sound.played.clear();
    bool splashShown = false;
    QTimer poll;
    poll.setInterval(10);
    // The timer looks for the splash among the top-level windows and leaves it alone while a modal
    // box is open. It stops itself before the click, so the splash is clicked once; for the second
    // About box it has to be started again.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("WC_SPLASH") && w->isVisible() && !QApplication::activeModalWidget()) {
                poll.stop();
                splashShown = true;
                QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(30, 30));
                return;
            }
    });
    poll.start();
    WhenModal(QStringLiteral("IDD_ABOUT"), [](QWidget* about) { ClickChild(about, QStringLiteral("1")); });
    shell->Messages()->Command(CLogWin::kAbout);
    EXPECT_TRUE(splashShown);
    ASSERT_EQ(sound.played.size(), 1u);
    EXPECT_NE(sound.played[0].find(config().values().sounds[kSoundAbout].file.str()), std::string::npos);

    // With sounds off the box still comes, silently.
    config().values().soundsOff = 1;
    poll.start();
    WhenModal(QStringLiteral("IDD_ABOUT"), [](QWidget* about) { ClickChild(about, QStringLiteral("1")); });
    Shell().showAbout();
    EXPECT_EQ(sound.played.size(), 1u);
}

TEST_F(ShellTest, EditorLinkRequestsWaitForALongOperationToEnd) {
    start(true, true);
    // Held in an optional so that the operation can be ended in the middle of the test. While it
    // lasts the program's windows are disabled.
    std::optional<OperationHold> operation;
    operation.emplace(ui.operations());
    for (int tool : {0, 2, 3, 4, 5}) EXPECT_FALSE(shell->Window(tool)->isEnabled()) << tool;
    LinkAnswer answer;
    std::atomic<bool> done{false};
    // request() cannot be used here, since it expects an answer in time, and this one must stay
    // out until the operation ends.
    std::thread client([&] {
        std::string error;
        SendLinkRequest(LinkSocketPath(home.dir()), {static_cast<std::uint32_t>(kLinkLogPath), 0, 0}, answer, error,
                        5000);
        done = true;
    });
    // This wait is meant to run out: the loop is pumped for the whole 400 and the request must
    // still be unanswered.
    PumpUntil([&] { return done.load(); }, 400);
    EXPECT_FALSE(done.load()) << "the request waits while the operation pumps the loop";
    // The operation must end before the join, because the client is still waiting for its answer
    // and the loop has to be pumped once more to give it.
    operation.reset();
    for (int tool : {0, 2, 3, 4, 5}) EXPECT_TRUE(shell->Window(tool)->isEnabled()) << tool;
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 6000));
    client.join();
    EXPECT_EQ(answer.result, 1) << "served once the operation ended";
    // With no operation running the next request is served at once.
    EXPECT_EQ(request(kLinkLogPath).result, 1);
}

TEST_F(ShellTest, TheResourceBrowserOffersCopiesIntoTheOpenProject) {
    const std::string path = home.path("site/site.prj");
    ASSERT_TRUE(MakeDirectories(home.path("site")));
    ASSERT_TRUE(WriteWholeFile(path, ReadWholeFile(std::string(SITELOOM_FIXTURES) + "/project/valid.prj")));
    // A sandbox of its own, so that the picture starts outside the project and finding it in site/
    // can only be the work of the copy.
    Sandbox pictures;
    pictures.write("photo.gif", "GIF89a");
    // The steps of start() are written out because the resource browser has to be installed on the
    // shell before the application starts.
    shell = std::make_unique<DesktopShell>(ui);
    InstallDesktopServices(*shell);
    InstallResourceBrowser(*shell);
    LifecycleHooks hooks = DesktopLifecycleHooks(*shell);
    hooks.showSplash = {};
    hooks.firstRunBrowserDialog = {};  // the first run's question has tests of its own
    app = std::make_unique<Application>(ui, sound, hooks);
    app->Startup(path);
    ASSERT_TRUE(App().project && App().project->IsOpen());
    auto* browser = dynamic_cast<CResWin*>(shell->Window(kToolResourceBrowser));
    ASSERT_NE(browser, nullptr);
    browser->SelectFolder(pictures.dir());
    const int row = browser->files()->FindName("photo.gif");
    ASSERT_GE(row, 0);
    browser->files()->setCurrentRow(row);
    // The test owns the menu and frees it before the command runs. The copy is then triggered by
    // its command and not by the menu entry, so the entry's text and the copying are checked
    // separately.
    std::unique_ptr<QMenu> menu(browser->files()->BuildContextMenu(browser));
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&Copy to project directory"));
    menu.reset();

    // The copy lands in the project's directory.
    browser->Command(CResWin::kCopyToProject);
    // The loop is pumped until the file appears, so the copy need not be finished when Command()
    // returns.
    EXPECT_TRUE(PumpUntil([&] { return FileExists(home.path("site/photo.gif")); }));
    app->Shutdown();
}
