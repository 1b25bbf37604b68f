// A long operation of the project window pumps the message loop. Every
// command of the window that arrives in that pump (from its menus, its
// keys, or posted) is refused: the window and its menus are disabled until
// the operation ends, and the project the operation works on stays as it was.
#include "projwin_fixture.h"

#include "ui/kit/accelerators.h"
#include "ui/kit/operation_lock.h"
#include "ui/projwin/proj_commands.h"
#include "ui/projwin/proj_win.h"
#include "ui/shell.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::ui::proj;
using namespace sl::test;

namespace {

void collect(QMenu* menu, std::vector<QAction*>& out) {
    for (QAction* a : menu->actions()) {
        if (a->menu())
            collect(a->menu(), out);
        else if (!a->isSeparator() && a->data().isValid() && a->data().toInt() > 0)
            out.push_back(a);
    }
}

struct OperationLockTest : ProjWinFixture {
    OperationLock lock;
    std::vector<QAction*> menuCommands() {
        std::vector<QAction*> out;
        for (QAction* top : window->menuBar()->actions())
            if (top->menu()) collect(top->menu(), out);
        return out;
    }
};

}  // namespace

TEST_F(OperationLockTest, CommandsArrivingWhileAnOperationPumpsAreRefused) {
    openWindow();
    lock.SetFrames([this] { return std::vector<QWidget*>{window.get()}; });
    ui.wrapStatusWindow = [this](std::unique_ptr<StatusWindow> w) { return HoldWhileOpen(std::move(w), lock); };
    int exitsAsked = 0;
    Shell().exitProgram = [&] { ++exitsAsked; };
    // A dialog that opens all the same is closed, and counted.
    int dialogs = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++dialogs;
            modal->close();
        }
    });
    closer.start(20);
    const std::vector<QAction*> actions = menuCommands();
    ASSERT_GT(actions.size(), 40u);
    const std::string file = doc->FilePath();
    // A reference by plain name, which the check verifies.
    siteBox.write("about.htm", "<html><body><a href=\"index.htm\">home</a></body></html>");

    for (int operation : {kRefresh, kCheckProject}) {
        SCOPED_TRACE(operation);
        // Everything the command would ask of the user is answered: a command
        // let through would change the project.
        ui.chosenFiles.assign(20, site("about.htm"));
        ui.answers.assign(20, Answer::Yes);
        ui.fileRequests.clear();
        ui.questions.clear();
        bool disabledInPump = true, sent = false;
        ui.onPump = [&] {
            if (sent) return;
            sent = true;
            disabledInPump = !window->isEnabled() && !window->menuBar()->isEnabled();
            for (QAction* a : actions) a->trigger();
            for (QAction* a : actions) window->Command(a->data().toInt());
            window->activateWindow();
            ui::MessageLoopFilter loop([this](QWidget*, QEvent* e) { return window->PreTranslate(e); });
            for (Qt::Key key : {Qt::Key_O, Qt::Key_S, Qt::Key_U, Qt::Key_Delete, Qt::Key_R, Qt::Key_Insert})
                QTest::keyClick(window->windowHandle(), key, Qt::ControlModifier);
            for (Qt::Key key : {Qt::Key_F10, Qt::Key_F11, Qt::Key_Delete, Qt::Key_Return})
                QTest::keyClick(window->windowHandle(), key);
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
        };
        window->Command(operation);
        ui.onPump = nullptr;
        EXPECT_TRUE(sent) << "the operation pumped";
        EXPECT_TRUE(disabledInPump) << "the window and its menus are disabled while it runs";
        EXPECT_TRUE(window->isEnabled()) << "and enabled again after it";
        EXPECT_TRUE(ui.fileRequests.empty());
        EXPECT_TRUE(ui.questions.empty());
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(exitsAsked, 0);
        EXPECT_TRUE(doc->IsOpen());
        EXPECT_EQ(doc->FilePath(), file);
        EXPECT_GE(positionOf("about.htm"), 0);
        EXPECT_GE(positionOf("index.htm"), 0);
        EXPECT_TRUE(records->WaitForStarts(1, 0).empty()) << "no tool was started";
    }
    // Afterwards the window takes its commands again.
    ui.chosenFiles.clear();
    window->Command(kOpenProject);
    EXPECT_EQ(ui.fileRequests.size(), 1u);
}

TEST(OperationLock, WorkWaitsForTheLastOperationAndFramesComeBack) {
    QWidget a, b;
    b.setEnabled(false);  // disabled before: stays so
    OperationLock lock;
    lock.SetFrames([&] { return std::vector<QWidget*>{&a, &b}; });
    std::vector<int> done;
    lock.WhenIdle([&] { done.push_back(1); });
    EXPECT_EQ(done, std::vector<int>{1}) << "no operation: at once";
    {
        OperationHold outer(lock);
        EXPECT_FALSE(a.isEnabled());
        {
            OperationHold inner(lock);
            lock.WhenIdle([&] { done.push_back(2); });
        }
        EXPECT_FALSE(a.isEnabled()) << "the outer operation still runs";
        EXPECT_EQ(done.size(), 1u);
    }
    EXPECT_TRUE(a.isEnabled());
    EXPECT_FALSE(b.isEnabled());
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
}
