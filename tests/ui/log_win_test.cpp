/*
 * Runs the message window against a real log file in a sandbox directory and checks what it lists,
 * draws, opens and stores. The fixture writes six known log lines, installs a CLog on that file
 * and leaves each test to build the window with open(), which sets the level first. Input goes in
 * as menu actions, direct Command calls or simulated keys and clicks. Results are read from the
 * list, the shared configuration, the FakeUi records or callbacks placed in the global Shell().
 * Because the log and Shell() are global, the fixture clears both after each test.
 */
#include "app/cconfig.h"
#include "base/clog.h"
#include "support/fake_ui.h"
#include "support/sandbox.h"
#include "ui/kit/accelerators.h"
#include "ui/kit/toolbar.h"
#include "ui/session/log_view.h"
#include "ui/session/log_win.h"
#include "ui/shell.h"
#include "screen_check.h"
#include "ui_support.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// Counts the key presses other than modifier keys that reach a control.
class KeyCounter : public QObject {
public:
    KeyCounter(QWidget* target, int& count) : count_(count) { target->installEventFilter(this); }
    // Each path returns false, so the filter only watches: every event still goes on to the
    // control. Modifier presses are left out because Ctrl+R sends a Control press of its own,
    // which would otherwise count as a key reaching the list.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt) ++count_;
        return false;
    }

private:
    // Refers to the caller's variable, which must live longer than the counter.
    int& count_;
};

// The number that starts each line is its kind: 1 an error, 2 a warning, 4 a status line, 8 a
// detail. Only the warning carries a File and Pos, so it is the only line that can be opened in an
// editor. The tests rely on this order and on there being two lines each of kinds 4 and 8.
const char* kLog =
    "8 07-03-97 12:05:09a Ver. 1.1b/32\r\n"
    "4 07-03-97 12:05:10a Begin project check\r\n"
    "2 07-03-97 12:05:11a File: /site/index.htm Pos: 1234 Missing file: logo.gif\r\n"
    "1 07-03-97 12:05:12a Unable to open file\r\n"
    "8 07-03-97 12:05:13a RECV \"220 ready\"\r\n"
    "4 07-03-97 12:05:14a End project check\r\n";

// Holds one window's surroundings. The window is not built here, since it reads its level from the
// configuration while it is being constructed and the tests want different levels.
struct LogWindowTest : ::testing::Test {
    LogWindowTest() : scope(home.dir()) {
        config = std::make_unique<CConfig>(home.dir());
        log = std::make_unique<CLog>(kProductName, home.path("korbinet.log"));
        log->SetUi(&ui);
        InstallLog(log.get());
        // Written after the CLog is constructed, so that the file holds exactly kLog when a window
        // reads it.
        WriteWholeFile(home.path("korbinet.log"), kLog);
    }
    // The window goes first, while the log and configuration it was built with are still there.
    // Shell() is then reset because tests fill it with lambdas that refer to their own local
    // variables, which are gone by now.
    ~LogWindowTest() override {
        window.reset();
        InstallLog(nullptr);
        Shell() = ShellActions();
    }
    // Makes a hidden window at the given level; tests that need focus or pixels call show()
    // themselves. A second call constructs the new window before the assignment destroys the old
    // one, so a test that needs the old one gone first must reset it.
    void open(int level) {
        config->values().messageLevel = static_cast<std::int16_t>(level);
        window = std::make_unique<CLogWin>(*config, ui, [this] { return project.dir(); });
    }
    QStringList shown() const {
        QStringList texts;
        for (int i = 0; i < window->view()->count(); ++i) texts << window->view()->item(i)->text();
        return texts;
    }
    // Finds a menu item by the command number stored in its data, at any depth below the menu bar.
    // An action without data reads as 0. The result is null when there is no match, so check it
    // before the first use.
    QAction* action(int command) const {
        for (QAction* a : window->menuBar()->findChildren<QAction*>())
            if (a->data().toInt() == command) return a;
        return nullptr;
    }
    // Declared first and so destroyed last: the configuration, log and window all work with paths
    // inside these directories.
    Sandbox home, project;
    HomeScope scope;
    FakeUi ui;
    std::unique_ptr<CConfig> config;
    std::unique_ptr<CLog> log;
    std::unique_ptr<CLogWin> window;
};

}  // namespace

// Level 0 lets through kinds 1 and 2, level 1 adds kind 4 and level 3 adds kind 8. File order is
// kept, so at level 1 the error still stands between the two status lines.
TEST_F(LogWindowTest, FiltersByLevel) {
    struct Case {
        int level;
        QStringList texts;
    } cases[] = {
        {0, {"Missing file: logo.gif", "Unable to open file"}},
        {1, {"Begin project check", "Missing file: logo.gif", "Unable to open file", "End project check"}},
        {3,
         {"Ver. 1.1b/32", "Begin project check", "Missing file: logo.gif", "Unable to open file", "RECV \"220 ready\"",
          "End project check"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        open(c.level);
        EXPECT_EQ(shown(), c.texts);
        EXPECT_EQ(window->view()->currentRow(), 0) << "the first line is selected";
    }
    EXPECT_EQ(window->objectName(), QStringLiteral("WC_LOGFRAME"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmore Siteloom messages"));
    EXPECT_FALSE(window->isVisible()) << "created hidden";
}

TEST_F(LogWindowTest, LevelCommandsStoreTheLevelAndReload) {
    open(0);
    ASSERT_NE(action(CLogWin::kLevelEverything), nullptr);
    // Triggering the action goes the whole way from menu to command. The level must reach the
    // configuration and the list must be read again: six lines for everything, then four for
    // status, which drops the two of kind 8.
    action(CLogWin::kLevelEverything)->trigger();
    EXPECT_EQ(config->values().messageLevel, 3);
    EXPECT_EQ(window->view()->count(), 6);
    action(CLogWin::kLevelStatus)->trigger();
    EXPECT_EQ(config->values().messageLevel, 1);
    EXPECT_EQ(window->view()->count(), 4);
    // Opening the View menu checks the current level.
    emit window->viewMenu()->aboutToShow();
    EXPECT_TRUE(action(CLogWin::kLevelStatus)->isChecked());
    EXPECT_FALSE(action(CLogWin::kLevelWarnings)->isChecked());
    EXPECT_FALSE(action(CLogWin::kLevelEverything)->isChecked());
}

TEST_F(LogWindowTest, EnterAndDoubleClickOpenTheFileAtItsPosition) {
    std::vector<std::pair<std::string, long>> opened;
    // The callback stands in for the editor and records the file and position it is given.
    Shell().openInEditor = [&](const std::string& file, long pos) { opened.emplace_back(file, pos); };
    open(0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    CLogView* view = window->view();
    // At level 0 the rows are the warning, then the error, so row 0 has a place to open and row 1
    // has none.
    view->setCurrentRow(0);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(std::string("/site/index.htm"), 1234L));

    // A line without a place opens nothing.
    view->setCurrentRow(1);
    // Return above and Enter here are different Qt keys, the main one and the one on the keypad.
    QTest::keyClick(view, Qt::Key_Enter);
    EXPECT_EQ(opened.size(), 1u);

    // Item rectangles are in viewport coordinates, so the double click has to go to the viewport
    // and not to the view.
    QRect first = view->visualItemRect(view->item(0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].second, 1234L);
}

TEST_F(LogWindowTest, DrawsLinesInTheirColours) {
    open(1);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    CLogView* view = window->view();
    view->setCurrentRow(0);  // "Begin project check", selected
    QApplication::processEvents();
    QImage img = view->viewport()->grab().toImage();
    // Looks for one pixel of exactly this colour in the row, stopping at x = 200 to stay near the
    // start of the text. An exact match is enough because the question is whether the colour was
    // used at all, not how much of it there is.
    auto rowHas = [&](int row, const QColor& colour) {
        QRect r = view->visualItemRect(view->item(row));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= std::min(r.right(), 200); ++x)
                if (QColor(img.pixel(x, y)) == colour) return true;
        return false;
    };
    // Fixes the row height at 14 pixels, measured on a row that is not selected.
    EXPECT_EQ(view->visualItemRect(view->item(1)).height(), 14);
    // Row 0 is selected, so its status line shows the selection colour. Row 3 is the same kind of
    // line without the selection and must be black.
    EXPECT_TRUE(rowHas(0, QColor(0, 0, 127))) << "selected: dark blue";
    EXPECT_TRUE(rowHas(1, QColor(255, 0, 0))) << "warning in red";
    EXPECT_TRUE(rowHas(2, QColor(255, 0, 0))) << "error in red";
    EXPECT_FALSE(rowHas(3, QColor(255, 0, 0))) << "status in black";
    EXPECT_TRUE(rowHas(3, QColor(0, 0, 0)));
    SaveScreenshot(window.get(), "message_window");
}

TEST_F(LogWindowTest, ResetLeavesOnlyTheBanner) {
    open(3);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    CToolbar* bar = window->toolbar();
    // Makes sure the third button is Reset before pressing it, so a changed toolbar order fails
    // here and not in the list check below. The press alone has to run the command, since no
    // release is sent.
    ASSERT_EQ(bar->button(2).command(), CLogWin::kReset);
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->button(2).rect().center());
    EXPECT_EQ(shown(), QStringList{"Ver. 1.1b/32"});
    // Level 1 leaves out kind 8, the banner's kind, so the list becomes empty although the log
    // still holds a line.
    action(CLogWin::kLevelStatus)->trigger();
    EXPECT_EQ(window->view()->count(), 0) << "the banner is a detail line";
}

TEST_F(LogWindowTest, CtrlRReloadsThroughTheLoopsPreTranslationAndGoesNoFurther) {
    open(0);
    // The loop offers key messages to the active frame first.
    MessageLoopFilter loop(
        [this](QWidget* active, QEvent* e) { return active == window.get() && window->PreTranslate(e); });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == window.get(); }));
    window->view()->setFocus();
    int keysInList = 0;
    KeyCounter counter(window->view(), keysInList);
    // Adds a third line that level 0 would show. The count stays at 2 until a reload, because the
    // window reads the file only when told to.
    log->Report(kLogError, "File: /site/b.htm Pos: 7 Unreadable");
    EXPECT_EQ(window->view()->count(), 2) << "the log is not watched";
    // Sent to the window handle and not to the list, so that Qt itself routes the key to the
    // focused control and the filter gets its chance on the way.
    QTest::keyClick(window->windowHandle(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(window->view()->count(), 3);
    EXPECT_EQ(window->view()->item(2)->text(), QStringLiteral("Unreadable"));
    // The File and Pos prefix is split off: the item shows only the message, and the entry with
    // the same index keeps the path.
    EXPECT_EQ(window->view()->entries()[2].file, "/site/b.htm");
    EXPECT_EQ(keysInList, 0) << "the accelerator's key does not reach the list";

    // Once per press: a second report shows after exactly one more reload.
    log->Report(kLogError, "Another");
    QTest::keyClick(window->windowHandle(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(window->view()->count(), 4);
    // Keys that are no accelerator reach the list.
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    EXPECT_GE(keysInList, 1);
    // The reloads left the first line selected, so one Down moves from row 0 to row 1.
    EXPECT_EQ(window->view()->currentRow(), 1);
}

TEST_F(LogWindowTest, SaveAsCopiesTheLogWhereTheUserChose) {
    open(0);
    // Queues a single answer for the file dialog. The second Save As below finds none left, which
    // counts as Cancel.
    ui.chosenFiles.push_back(project.path("saved.log"));
    window->Command(CLogWin::kSaveAs);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].filter, "Log files (*.log)|*.log|All files|*.*|");
    // The dialog starts in the directory given by the callback passed to the window, with the
    // log's own name proposed.
    EXPECT_EQ(ui.fileRequests[0].directory, project.dir());
    EXPECT_EQ(ui.fileRequests[0].file, "korbinet.log");
    EXPECT_EQ(ReadWholeFile(project.path("saved.log")), kLog);
    // Cancelled: nothing is written.
    window->Command(CLogWin::kSaveAs);
    EXPECT_EQ(ui.fileRequests.size(), 2u);
}

TEST_F(LogWindowTest, MissingLogIsReportedAndLeavesTheListEmpty) {
    // The log is deleted after the window has read it, so the reload has lines to clear as well as
    // an error to report.
    open(3);
    ::unlink(home.path("korbinet.log").c_str());
    window->Command(CLogWin::kReload);
    EXPECT_EQ(window->view()->count(), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(ui.messages[0].text, "Unable to create file\r\n\"" + home.path("korbinet.log") + "\"");
}

TEST_F(LogWindowTest, ClosingOnlyHidesAndCommandsReachTheShell) {
    std::vector<std::string> pages;
    std::vector<int> windowsCommands;
    int exits = 0;
    Shell().showHelpPage = [&](const std::string& p) { pages.push_back(p); };
    Shell().windowsCommand = [&](int c) { windowsCommands.push_back(c); };
    Shell().exitProgram = [&] { ++exits; };
    // The tool list starts with a separator, followed by commands 1007 and 1011.
    Shell().toolMenu = [&](int) {
        return std::vector<MenuItem>{{0, ""}, {1005 + 2, "&FTP session"}, {1005 + 6, "&HTML editor"}};
    };
    open(0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Closing hides the window without ending the program, as SetClosesProgram has not been called
    // yet.
    EXPECT_EQ(exits, 0);

    for (int c : {CLogWin::kHelpWindow, CLogWin::kHelpContents, CLogWin::kHelpIndex}) window->Command(c);
    EXPECT_EQ(pages, (std::vector<std::string>{"msghelp.htm", "index.htm", "siteindx.htm"}));
    window->Command(CLogWin::kExit);
    EXPECT_EQ(exits, 1);

    // The Windows menu replaces its placeholder with the tools when it opens.
    QMenu* windows = nullptr;
    for (QAction* a : window->menuBar()->actions())
        if (a->text() == QStringLiteral("&Windows")) windows = a->menu();
    ASSERT_NE(windows, nullptr);
    emit windows->aboutToShow();
    QStringList texts;
    for (QAction* a : windows->actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts,
              (QStringList{"&1. Show all windows", "&2. Hide all windows", "&3. Web browser size", "&FTP session",
                           "&HTML editor"}));
    // Opening the menu again must give the same six entries: three fixed items, the separator and
    // two tools. Appending would leave nine.
    emit windows->aboutToShow();
    EXPECT_EQ(windows->actions().size(), 6) << "rebuilt, not appended";
    // The last entry is the HTML editor, 1011, and entry 1 is "Hide all windows", 1001. Both must
    // arrive at the same shell callback.
    windows->actions().last()->trigger();
    windows->actions()[1]->trigger();
    EXPECT_EQ(windowsCommands, (std::vector<int>{1011, 1001}));

    window->SetClosesProgram(true);
    window->show();
    window->close();
    EXPECT_EQ(exits, 2) << "as the main window, closing it ends the program";
}

TEST_F(LogWindowTest, KeepsItsPlacementInTheConfiguration) {
    open(0);
    EXPECT_EQ(window->geometry().topLeft(), QPoint(50, 50));
    EXPECT_EQ(window->geometry().size(), QSize(480, 380));
    window->setGeometry(120, 90, 500, 300);
    // Destroyed before the layout is checked and before the next open(), which would otherwise
    // construct the new window while this one still exists.
    window.reset();
    WindowLayout l;
    ASSERT_TRUE(config->GetLayout(kToolMessages, l));
    EXPECT_EQ(l.width, 500);
    EXPECT_EQ(l.height, 300);
    EXPECT_EQ(l.showState, 0);
    open(0);
    EXPECT_EQ(window->geometry().size(), QSize(500, 300));
}

TEST_F(LogWindowTest, ALongWarningScrollsSidewaysToItsEnd) {
    const std::string tail = "the very end of the warning";
    std::string warning = "2 07-03-97 12:05:11a File: /site/index.htm Pos: 1234 Missing file: ";
    // Forty folder names make about 350 characters, far more than fits across the window. The tail
    // comes last, so it can be seen only if the whole line is kept and can be scrolled.
    for (int i = 0; i < 40; ++i) warning += "folder" + std::to_string(i) + "/";
    warning += "logo.gif, " + tail + "\r\n";
    WriteWholeFile(home.path("korbinet.log"), std::string(kLog) + warning);
    open(0);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    CLogView* view = window->view();
    const int row = view->count() - 1;
    const QString text = view->item(row)->text();
    ASSERT_TRUE(text.endsWith(QString::fromStdString(tail)));
    const int needed = QFontMetrics(view->font()).horizontalAdvance(text);
    ASSERT_GT(needed, view->viewport()->width()) << "the line is longer than the window is wide";
    // The row holds the whole text and the list scrolls to its end.
    EXPECT_GE(view->visualItemRect(view->item(row)).width(), needed);
    QScrollBar* across = view->horizontalScrollBar();
    // The furthest scroll position plus the visible width has to cover the text, or its last
    // letters could never be reached.
    EXPECT_GE(across->maximum() + view->viewport()->width(), needed);
    across->setValue(across->maximum());
    QApplication::processEvents();
    const QImage picture = view->viewport()->grab().toImage();
    QRect rowRect = view->visualItemRect(view->item(row));
    // A strip 50 pixels wide that ends 10 pixels short of the right edge. At full scroll the end
    // of the text must leave ink there.
    const QRect end(view->viewport()->width() - 60, rowRect.top(), 50, rowRect.height());
    EXPECT_GT(InkIn(picture, end), 10) << "the end of the line shows once scrolled";
    SaveScreenshot(window.get(), "message_window_long_line");
}
