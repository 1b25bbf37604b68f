// The project window as a person first sees it: the rows of the document
// view in each style, and the Project menu agreeing with the focused row.
#include "projwin_fixture.h"
#include "screen_check.h"

#include "ui/projwin/doc_view.h"
#include "ui/projwin/fold_view.h"
#include "ui/projwin/proj_commands.h"
#include "ui/projwin/proj_win.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace sl;
using namespace sl::ui;
using namespace sl::ui::proj;
using namespace sl::test;

namespace {

using ProjWinLookTest = ProjWinFixture;

// The widths of the document view's rows that lie inside its viewport.
std::vector<int> rowWidths(QListWidget* list) {
    std::vector<int> out;
    for (int i = 0; i < list->count(); ++i) {
        const QRect r = list->visualItemRect(list->item(i));
        if (list->viewport()->rect().contains(r.topLeft())) out.push_back(r.width());
    }
    return out;
}

}  // namespace

TEST_F(ProjWinLookTest, DescriptionRowsSpanTheListFromTheFirstShowing) {
    // The style is the stored one when the window opens.
    buildProject();
    config->values().docViewStyle = 2;
    ProjWinLinks links;
    links.tools = tools.get();
    links.sound = sound.get();
    window = std::make_unique<CProjWin>(*doc, *config, ui, links);
    window->RebuildViews();
    ASSERT_TRUE(PumpUntil([&] { return window->isVisible(); }));
    QApplication::processEvents();
    selectFolderRow(positionOf("index.htm"));
    QListWidget* list = window->documentView()->list();
    ASSERT_GT(list->count(), 3);
    for (int width : rowWidths(list)) EXPECT_EQ(width, list->viewport()->width());
    EXPECT_GT(list->viewport()->width(), 300);
    SaveScreenshot(window.get(), "projwin_descriptions");

    // And they follow the window when it grows.
    window->resize(1100, 650);
    QApplication::processEvents();
    for (int width : rowWidths(list)) EXPECT_EQ(width, list->viewport()->width());
}

TEST_F(ProjWinLookTest, TheProjectMenuAgreesWithTheFocusedRowAtStartUp) {
    buildProject();
    // However the menu is first reached at start-up: the folder list still
    // holding the focus, no control focused yet, or the menu bar taking the keys.
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"folder list focused", [&] { window->folderView()->list()->setFocus(); }},
        {"nothing focused", [&] { window->folderView()->list()->clearFocus(); }},
        {"menu bar focused", [&] { window->menuBar()->setFocus(Qt::MenuBarFocusReason); }},
    };
    for (const auto& [way, reach] : ways) {
        SCOPED_TRACE(way);
        window.reset();
        makeWindow();
        CFoldView* fold = window->folderView();
        ASSERT_GE(fold->list()->currentRow(), 0);
        ASSERT_NE(fold->SelectedKind(), kKindDocument) << "the target row";
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
        reach();
        window->PrepareMenu(window->projectMenu());
        for (int c : {kView, kEdit, kUploadSelected, kUpdateThumbnail}) {
            QAction* a = action(window->projectMenu(), c);
            ASSERT_NE(a, nullptr) << c;
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        }
    }
    // A document row of the folder view enables the document's commands.
    selectFolderRow(positionOf("index.htm"));
    window->PrepareMenu(window->projectMenu());
    for (int c : {kView, kEdit, kUploadSelected}) EXPECT_TRUE(action(window->projectMenu(), c)->isEnabled()) << c;
    EXPECT_FALSE(action(window->projectMenu(), kUpdateThumbnail)->isEnabled());
}

TEST_F(ProjWinLookTest, AFirstStartPlacesTheWindowInsideTheScreensFreeArea) {
    buildProject();
    ProjWinLinks links;
    links.tools = tools.get();
    links.sound = sound.get();
    window = std::make_unique<CProjWin>(*doc, *config, ui, links);
    ASSERT_TRUE(PumpUntil([&] { return window->isVisible(); }));
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << "frame " << window->frameGeometry().x() << "," << window->frameGeometry().y();
    EXPECT_GE(window->geometry().top(), area.top());
    // Most of the free area is the window's.
    EXPECT_GT(window->frameGeometry().width() * 10, area.width() * 9);
}

namespace {

// The smallest rectangle holding every pixel inside `area` that differs
// clearly from the area's corner colour.
QRect inkBounds(const QImage& picture, const QRect& area) {
    const QColor ground = picture.pixelColor(area.topLeft() + QPoint(1, 1));
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                    std::abs(c.blue() - ground.blue()) >
                60)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

}  // namespace

TEST_F(ProjWinLookTest, PictureBoxesShowLargeIconsWhereThereIsNoThumbnail) {
    buildProject();
    config->values().docViewStyle = 0;
    makeWindow();
    QListWidget* list = window->documentView()->list();
    ASSERT_GT(list->count(), 0);
    const int box = config->values().thumbWidth / 3;
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        window->Command(style == 0 ? kStyleThumbsDescriptions : kStyleThumbsOnly);
        QApplication::processEvents();
        const QImage picture = list->viewport()->grab().toImage();
        // The first row is a document: its icon fills much of the picture box.
        const QRect row = list->visualItemRect(list->item(0));
        const QRect pictureBox(row.left() + 6, row.top() + 6, std::min(row.width(), box) - 12, row.height() - 12);
        const QRect ink = inkBounds(picture, pictureBox.adjusted(2, 2, -2, -2));
        EXPECT_GE(ink.width(), 24) << "icon " << ink.width() << "x" << ink.height();
        EXPECT_GE(ink.height(), 24) << "icon " << ink.width() << "x" << ink.height();
    }
    SaveScreenshot(window.get(), "projwin_thumbnails");
}
