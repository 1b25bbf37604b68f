// Commands chosen from the project views' context menus, clicked in the
// real popup menu: they run once the menu has closed and gone, so a
// command that pumps the message loop (a status window, a file chooser)
// never runs inside a menu that is being freed.
#include "projwin_fixture.h"

#include "ui/projwin/doc_view.h"
#include "ui/projwin/fold_view.h"
#include "ui/projwin/proj_commands.h"
#include "ui/projwin/proj_win.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::ui::proj;
using namespace sl::test;

namespace {

struct ProjWinMenuTest : ProjWinFixture {
    // Opens the context menu of the list the way a right click does and
    // returns the popup that came up.
    QMenu* openMenu(QListWidget* list) {
        const QPoint at = list->visualItemRect(list->currentItem()).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) return menu;
        return nullptr;
    }
    // Something the command did that the scripted services saw.
    std::size_t traces() const { return ui.pumps + ui.fileRequests.size() + ui.messages.size() + ui.questions.size(); }
};

}  // namespace

TEST_F(ProjWinMenuTest, ACommandChosenInAContextMenuRunsAfterTheMenuHasGone) {
    const struct {
        const char* row;
        bool documentView;
        int command;
    } cases[] = {
        {"Main", false, kRefresh},
        {"Main", false, kAddDocuments},
        {"Media", false, kAddFiles},
        {"about.htm", false, kUploadSelected},
        {"about.htm", true, kUploadSelected},
    };
    openWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.command));
        ui.pumps = 0;
        ui.fileRequests.clear();
        ui.messages.clear();
        ui.questions.clear();
        QListWidget* list;
        if (c.documentView) {
            selectFolderRow(positionOf("Main"));
            selectDocumentRow(positionOf(c.row));
            list = window->documentView()->list();
        } else {
            selectFolderRow(positionOf(c.row));
            list = window->folderView()->list();
        }
        QPointer<QMenu> menu = openMenu(list);
        ASSERT_NE(menu, nullptr);
        QAction* chosen = action(menu, c.command);
        ASSERT_NE(chosen, nullptr);
        // While the command runs, the loop is pumped as the status window does,
        // freeing what was marked for deletion.
        bool menuLivedOn = false;
        ui.onPump = [&] {
            menuLivedOn |= !menu.isNull();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        EXPECT_EQ(traces(), 0u) << "the command waits for the menu to close";
        ASSERT_TRUE(PumpUntil([&] { return traces() > 0; }));
        EXPECT_TRUE(menu.isNull()) << "the menu is gone once its command ran";
        EXPECT_FALSE(menuLivedOn);
        ui.onPump = nullptr;
        PumpUntil([] { return false; }, 20);
    }
}
