/*
 * Drives the project window through its commands, keys, menus, mouse and drops, and checks the
 * rows, files, settings and started tools that result. Most tests open the fixture's project,
 * select a folder row, which fills the document view with that entry's children, and then select a
 * document row before giving a command. Menu states are worked out by PrepareMenu, so it has to
 * run before an action is looked at. The project, configuration, window and recorders of tools,
 * sounds and messages are shared through the fixture. Drawing is judged by counting pixels in a
 * grabbed picture of the document view.
 */
#include "projwin_fixture.h"
#include "screen_check.h"

#include "base/paths.h"
#include "project/cdoc_entry.h"
#include "project/cthumb.h"
#include "ui/kit/statbar.h"
#include "ui/kit/toolbar.h"
#include "ui/kit/vbar.h"
#include "ui/projwin/doc_paint.h"
#include "ui/projwin/doc_view.h"
#include "ui/projwin/fold_view.h"
#include "ui/projwin/proj_commands.h"
#include "ui/projwin/proj_keys.h"
#include "ui/projwin/proj_rows.h"
#include "ui/projwin/proj_win.h"
#include "ui/shell.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <utime.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::ui::proj;
using namespace sl::test;

namespace {

using ProjWinTest = ProjWinFixture;

// Reads the list widget itself, so the result is the text and order that the user sees.
std::vector<std::string> folderTexts(CProjWin& w) {
    std::vector<std::string> out;
    for (int i = 0; i < w.folderView()->list()->count(); ++i)
        out.push_back(w.folderView()->list()->item(i)->text().toStdString());
    return out;
}

// A key is the number of the row's kind followed by the file name, as in "3logo.gif", while a
// folder's key is the bare "1". The keys come from the view's rows and not from drawn text.
std::vector<std::string> documentKeys(CProjWin& w) {
    std::vector<std::string> out;
    for (const DocRow& r : w.documentView()->rows()) out.push_back(r.key);
    return out;
}

// Makes a file look edited after the project last saw it.
void touchLater(const std::string& path, std::uint32_t known) {
    // The new time is counted from the one the project recorded and not from the clock, so the two
    // differ even when both fall in the same second: 5000 becomes 5100.
    struct utimbuf times {};
    times.actime = times.modtime = static_cast<time_t>(known) + 100;
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

// A started tool's arguments after its program.
std::vector<std::string> argsOf(const std::vector<std::string>& argv) {
    // An empty list is returned as it is, since stepping past its beginning would be invalid.
    return argv.empty() ? argv : std::vector<std::string>(argv.begin() + 1, argv.end());
}

// Drags a file over the widget and drops it there.
void dropFile(QWidget* target, const std::string& path) {
    // The data lives on the stack until both events are handled, because the events only point to
    // it.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The drop below is sent directly and would arrive even after a refusal. A real drag would
    // stop there, so acceptance is checked separately.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// The rectangle of the document-view row of that position, in its viewport.
QRect rowRect(CProjWin& w, int position) {
    // The view's rows and the items of its list run in the same order, so the index found in one
    // serves the other. A position without a row is reported as a failure and gives an empty
    // rectangle.
    const auto& rows = w.documentView()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].position == position)
            return w.documentView()->list()->visualRect(
                w.documentView()->list()->model()->index(static_cast<int>(i), 0));
    ADD_FAILURE() << "no row for position " << position;
    return {};
}

// Every document row inside the view carries ink on its grey face: its
// picture, icon or text was drawn, not an empty box.
void ExpectRowsDrawn(CProjWin& w, const std::string& name) {
    auto* list = w.documentView()->list();
    // The grab paints the viewport afresh and holds just the part in view, which is why rows that
    // begin outside it are skipped below.
    const QImage picture = list->viewport()->grab().toImage();
    ASSERT_FALSE(w.documentView()->rows().empty()) << name;
    for (int i = 0; i < list->count(); ++i) {
        const QRect row = list->visualRect(list->model()->index(i, 0));
        if (!list->viewport()->rect().contains(row.topLeft())) continue;
        // More than a quarter of the row must be plain grey. A row of 240 by 80 has 19200 pixels
        // and needs over 4800.
        EXPECT_GT(PixelsOf(picture, row, QColor(192, 192, 192)), row.width() * row.height() / 4)
            << name << ": row " << i << " has no grey face";
        // The row is shrunk by 4 pixels on each side so that its edge does not count as content.
        EXPECT_GT(InkIn(picture, row.adjusted(4, 4, -4, -4)), 30) << name << ": row " << i << " shows nothing";
    }
}

// Looks for a softened red: strong red with some green and little blue. Pure red has no green and
// is not counted, while a pixel of 255, 64, 64 is.
bool hasReddishPixel(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QColor c = img.pixelColor(x, y);
            if (c.red() > 220 && c.green() < 110 && c.blue() < 110 && c.green() > 20) return true;
        }
    return false;
}

}  // namespace

TEST_F(ProjWinTest, ShowsTheProjectAsATreeAndTheSelectedRowsChildren) {
    openWindow();
    EXPECT_EQ(window->windowTitle().toStdString(), "Quillmore Siteloom project - Fixture Site (site.prj)");
    // Within the target: folders by name and documents by file name, byte order.
    EXPECT_EQ(folderTexts(*window),
              (std::vector<std::string>{"Main", "CGI-BIN - /cgi-bin/", "Media - media", "about.htm - About",
                                        "index.htm - Home"}));
    // Row 0 is selected: the target's children, folders first.
    EXPECT_EQ(window->folderView()->list()->currentRow(), 0);
    // The two folders carry no name in their keys, so both read "1". Documents are of kind 2.
    EXPECT_EQ(documentKeys(*window), (std::vector<std::string>{"1", "1", "2about.htm", "2index.htm"}));

    selectFolderRow(positionOf("index.htm"));
    // For a folder-view row the status bar shows the document's title. For a document-view row,
    // checked further down, it shows the full path.
    EXPECT_EQ(window->statusBar()->text(), "Home");
    // Kinds in string order: the included file (10) before the pictures (3).
    EXPECT_EQ(
        documentKeys(*window),
        (std::vector<std::string>{"10header.inc", "3logo.gif", "3photo.jpg", "5odd.xyz", "5readme", "9other.htm"}));
    selectDocumentRow(positionOf("logo.gif"));
    EXPECT_EQ(window->statusBar()->text(), site("images/logo.gif"));

    selectFolderRow(positionOf("sounds/"));
    EXPECT_EQ(documentKeys(*window), (std::vector<std::string>{"5ding.wav"}));
}

TEST_F(ProjWinTest, RebuildKeepsTheSelectedRowNumber) {
    openWindow();
    selectFolderRow(positionOf("about.htm"));
    const int row = window->folderView()->list()->currentRow();
    window->RebuildViews();
    // The row number and the project position are both compared, because a rebuilt list could keep
    // the number and hold another entry there.
    EXPECT_EQ(window->folderView()->list()->currentRow(), row);
    EXPECT_EQ(window->folderView()->SelectedPosition(), positionOf("about.htm"));
}

TEST_F(ProjWinTest, WithoutAProjectTheProjectCommandsAreDisabled) {
    // The last project remembered is listed first, so they are entered in reverse to appear as a,
    // b, c.
    config->RememberRecentProject("/nowhere/c.prj");
    config->RememberRecentProject("/nowhere/b.prj");
    config->RememberRecentProject("/nowhere/a.prj");
    // A fresh document that has opened nothing stands for the program without a project. The
    // window is made after it, since it is built on the document.
    doc = std::make_unique<CDoc>(*config, ui);
    doc->Create();
    makeWindow();
    EXPECT_EQ(window->windowTitle().toStdString(), "Quillmore Siteloom project - <No project>");
    for (int c :
         {kRefresh, kCheckProject, kUploadProject, kPublishProject, kBrowseServer, kBrowsePublished, kBrowseProject})
        EXPECT_FALSE(window->toolbar()->FindCommand(c)->enabled()) << c;
    EXPECT_TRUE(window->toolbar()->FindCommand(kOpenProject)->enabled());

    // Stands in for the opening of the menu, which is when its entries are enabled or disabled.
    window->PrepareMenu(window->fileMenu());
    for (int c : {kSaveProject, kSaveProjectAs, kPrint}) EXPECT_FALSE(action(window->fileMenu(), c)->isEnabled()) << c;
    for (int c : {kExportDirectory, kExportListing}) EXPECT_FALSE(action(window->exportMenu(), c)->isEnabled()) << c;
    EXPECT_TRUE(action(window->fileMenu(), kNewProject)->isEnabled());
    EXPECT_TRUE(action(window->fileMenu(), kOpenProject)->isEnabled());
    // The recent projects end the menu, numbered, rebuilt on every opening.
    for (int round = 0; round < 2; ++round) {
        window->PrepareMenu(window->fileMenu());
        QApplication::processEvents();
        QStringList shown = texts(window->fileMenu());
        ASSERT_GE(shown.size(), 3);
        // Only the tail is compared, as the recent projects follow the fixed entries.
        EXPECT_EQ(shown.mid(shown.size() - 3),
                  (QStringList{"&1. /nowhere/a.prj", "&2. /nowhere/b.prj", "&3. /nowhere/c.prj"}));
        // Counting over the whole menu catches entries left from the round before, which the look
        // at the last three would miss.
        EXPECT_EQ(shown.filter(QStringLiteral("/nowhere/")).size(), 3);
    }
}

TEST_F(ProjWinTest, OpensARecentProjectAndADroppedProjectFile) {
    buildProject();
    const std::string path = site("site.prj");
    // The document that built the project is dropped, so what is opened below has to come from the
    // file.
    doc.reset();
    config->RememberRecentProject(path);
    doc = std::make_unique<CDoc>(*config, ui);
    doc->Create();
    makeWindow();
    window->PrepareMenu(window->fileMenu());
    // The first recent project has this command number, so the entry is found without relying on
    // its text.
    QAction* first = action(window->fileMenu(), kFirstRecent);
    ASSERT_NE(first, nullptr);
    first->trigger();
    EXPECT_EQ(window->windowTitle().toStdString(), "Quillmore Siteloom project - Fixture Site (site.prj)");
    EXPECT_EQ(window->folderView()->list()->count(), 5);

    // Dropping a project file on the frame opens it.
    doc = std::make_unique<CDoc>(*config, ui);
    doc->Create();
    makeWindow();
    // The list is empty before the drop, so the five rows afterwards can only come from the
    // dropped file.
    EXPECT_EQ(window->folderView()->list()->count(), 0);
    dropFile(window.get(), path);
    EXPECT_EQ(window->folderView()->list()->count(), 5);
    // A message box in either opening is a failure, reported with its own text.
    for (const std::string& t : boxTexts()) ADD_FAILURE() << t;
}

TEST_F(ProjWinTest, DeletingTheOnlyTargetLeavesANewTargetRow) {
    openWindow();
    selectFolderRow(positionOf("Main"));
    window->folderView()->Command(kDelete);
    // Deleting the last target does not leave an empty list: a row to start a new one takes its
    // place.
    EXPECT_EQ(folderTexts(*window), (std::vector<std::string>{"<New>"}));
    EXPECT_EQ(window->documentView()->rows().size(), 0u);
    // The files stay on the disk.
    EXPECT_TRUE(FileExists(site("index.htm")));
}

TEST_F(ProjWinTest, CtrlDeleteRemovesFromTheProjectOnlyAndDeleteFromDiskRemovesTheFile) {
    openWindow();
    selectFolderRow(positionOf("index.htm"));
    selectDocumentRow(positionOf("odd.xyz"));
    // The accelerator table gives Ctrl+Delete the same command as plain Delete, so the entry goes
    // and the file has to stay.
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(positionOf("odd.xyz"), -1);
    EXPECT_TRUE(FileExists(site("odd.xyz")));

    // In the folder view as well.
    selectFolderRow(positionOf("about.htm"));
    pressKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(positionOf("about.htm"), -1);
    EXPECT_TRUE(FileExists(site("about.htm")));

    // The menu's "from project and disk" deletes the file first.
    selectFolderRow(positionOf("index.htm"));
    selectDocumentRow(positionOf("readme"));
    window->PrepareMenu(window->deleteMenu());
    QAction* fromDisk = action(window->deleteMenu(), kDeleteFromDisk);
    ASSERT_TRUE(fromDisk->isEnabled());
    fromDisk->trigger();
    // A chosen menu entry runs after the menu is done, so the event loop gets a turn before the
    // result is checked.
    QApplication::processEvents();
    EXPECT_EQ(positionOf("readme"), -1);
    EXPECT_FALSE(FileExists(site("readme")));
}

TEST_F(ProjWinTest, DeleteFromDiskThatCannotDeleteKeepsTheEntry) {
    openWindow();
    selectFolderRow(positionOf("index.htm"));
    const std::string dir = site("locked/");
    EXPECT_TRUE(MakeDirectories(dir));
    siteBox.write("locked/keep.txt", "x");
    const int index = positionOf("index.htm");
    CDocEntry e;
    e.kind = kKindOther;
    // The project is a flat list in which the level makes the tree. A level 2 entry placed
    // directly after the level 1 page becomes its child.
    e.level = 2;
    EXPECT_TRUE(e.SetPath(dir + "keep.txt"));
    EXPECT_TRUE(e.SetName("keep.txt"));
    ASSERT_GE(doc->Insert(index + 1, e), 0);
    // The entry went straight into the document, so the view has to be filled again before its row
    // can be selected.
    window->ShowChildren(index);
    ::chmod(dir.c_str(), 0500);
    // Removing a file needs write permission on its directory, so locking the directory makes the
    // deletion fail. The permission returns right after the command, ahead of any assertion that
    // could end the test.
    selectDocumentRow(positionOf("keep.txt"));
    window->documentView()->Command(kDeleteFromDisk);
    ::chmod(dir.c_str(), 0700);
    // The superuser is not held back by these permissions and can delete the file anyway, so the
    // result is checked only for other users.
    if (::geteuid() != 0) {
        EXPECT_NE(positionOf("keep.txt"), -1);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_NE(ui.messages.back().text.find("keep.txt"), std::string::npos);
    }
}

TEST_F(ProjWinTest, CtrlRRefreshesTheProjectAsItsMenuEntryShows) {
    openWindow();
    config->values().docViewStyle = 0;
    selectFolderRow(positionOf("index.htm"));
    const int logo = positionOf("logo.gif");
    selectDocumentRow(logo);
    CDocView* docs = window->documentView();
    // The thumbnail must be missing at first, or finding it later would prove nothing about the
    // refresh.
    EXPECT_FALSE(docs->Facts(logo).inCache);
    window->PrepareMenu(window->projectMenu());
    QAction* refresh = action(window->projectMenu(), kRefresh);
    ASSERT_NE(refresh, nullptr);
    // The text after the tab is only what the menu shows. The key itself is handled by the
    // accelerator table, so both are tested.
    EXPECT_TRUE(refresh->text().endsWith(QStringLiteral("\tCtrl+R")));

    pressKey(Qt::Key_R, Qt::ControlModifier);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    ASSERT_FALSE(speaker.played.empty()) << "the refresh's sound";
    EXPECT_EQ(FileNamePart(speaker.played.back()), "ready.wav");
    // Every picture of the project has its thumbnail, not only the selected one.
    const int box = config->values().thumbHeight - 8;
    // Each picture is looked up through a new object, so the answer does not depend on what the
    // view remembers.
    for (const char* picture : {"images/logo.gif", "images/photo.jpg"}) {
        CThumb thumb(site(picture));
        EXPECT_TRUE(thumb.Find(box, box)) << picture;
    }
}

TEST_F(ProjWinTest, DescriptionsStyleReadsFiguresFromThePictureFile) {
    openWindow();
    window->Command(kStyleDescriptions);
    // The command has to reach the stored setting as well as the toolbar, where one style's button
    // is pressed and the other's is not.
    EXPECT_EQ(config->values().docViewStyle, 2);
    EXPECT_TRUE(window->toolbar()->FindCommand(kStyleDescriptions)->pressed());
    EXPECT_FALSE(window->toolbar()->FindCommand(kStyleThumbsOnly)->pressed());
    selectFolderRow(positionOf("index.htm"));
    const PictureFacts& photo = window->documentView()->Facts(positionOf("photo.jpg"));
    // With no thumbnail made, the size and colours can only come from the picture file.
    EXPECT_FALSE(photo.inCache);
    ASSERT_TRUE(photo.infoKnown);
    // The last figure is the rounded number of colours: 24 bits give 16777216, shown as 16.7M.
    EXPECT_EQ(PictureFigures("photo.jpg", photo.width, photo.height, photo.colours), "300 x 150 x 16.7M");

    // The image's context menu has no thumbnail entry in this style.
    selectDocumentRow(positionOf("logo.gif"));
    // The caller owns the menu that is built, so it is held by a smart pointer.
    std::unique_ptr<QMenu> menu(window->documentView()->BuildContextMenu());
    EXPECT_FALSE(texts(menu.get()).contains(QStringLiteral("Update &thumbnail")));
    window->Command(kStyleThumbsDescriptions);
    // The row is the same, but the entries depend on the style, so a new menu is built after the
    // change.
    menu.reset(window->documentView()->BuildContextMenu());
    EXPECT_TRUE(texts(menu.get()).contains(QStringLiteral("Update &thumbnail")));
}

TEST_F(ProjWinTest, RowSizesFollowTheViewStyle) {
    openWindow();
    config->values().thumbWidth = 240;
    config->values().thumbHeight = 80;
    // With thumbnails alone the row is a square of the configured height: a setting of 240 by 80
    // gives 80 by 80, and the width is ignored.
    const struct {
        int command;
        QSize size;
    } cases[] = {{kStyleThumbsDescriptions, QSize(240, 80)}, {kStyleThumbsOnly, QSize(80, 80)}};
    for (const auto& c : cases) {
        window->Command(c.command);
        EXPECT_EQ(window->documentView()->RowSize(), c.size) << c.command;
    }
    window->Command(kStyleDescriptions);
    // Without pictures the row is as wide as the view and does not use the configured width.
    EXPECT_EQ(window->documentView()->RowSize().width(), window->documentView()->list()->viewport()->width());
}

TEST_F(ProjWinTest, AnEditedDocumentIsMarkedWhenItsRowIsDrawn) {
    openWindow();
    window->Command(kStyleDescriptions);
    const int index = positionOf("index.htm");
    selectFolderRow(positionOf("Main"));
    // Another row selected, so the edited document is drawn unselected.
    selectDocumentRow(positionOf("about.htm"));
    QApplication::processEvents();
    EXPECT_FALSE(doc->EntryAt(index)->changed);
    // The file's text stays the same. The later time alone has to count as an edit.
    touchLater(site("index.htm"), doc->EntryAt(index)->fileTime);
    // Grabbing the view paints its rows, and that painting is what compares the file times and
    // sets the mark.
    QImage picture = window->documentView()->list()->viewport()->grab().toImage();
    EXPECT_TRUE(doc->EntryAt(index)->changed);
    // The first grab caused the mark, so a second one is taken to look for its colour.
    picture = window->documentView()->list()->viewport()->grab().toImage();
    EXPECT_TRUE(hasReddishPixel(picture));
    // In memory only, until the next save.
    CDoc reread(*config, ui);
    // A second document reads the saved file, which shows that painting did not write the mark to
    // disk.
    ASSERT_TRUE(reread.Load(site("site.prj")));
    EXPECT_FALSE(reread.EntryAt(index)->changed);
}

TEST_F(ProjWinTest, ContextMenusOfTheRows) {
    openWindow();
    // The lists differ in case on purpose: index.htm is offered to the browser through ".HTM".
    config->tool(kToolHtmlEditor).useFor = ".htm,.html";
    config->tool(kToolWebBrowser).useFor = ".HTM,.gif";
    config->tool(kToolGraphicsEditor).useFor = ".gif, .jpg";
    // Only two tools are put on the menus, so the end of each expected list below is known
    // whatever tools are configured.
    for (int i = 0; i < config->toolCount(); ++i) config->tool(i).onMenu = i == kToolMessages || i == kToolHtmlEditor;

    // A dash stands for a separator, and the key shown at the right follows a tab in the text.
    struct Case {
        const char* row;  // folder-view row
        QStringList items;
    } folders[] = {
        {"Main",
         {"&Properties...", "-", "Update &thumbnails", "&Refresh\tCtrl+R", "&Upload...\tCtrl+U", "Pu&blish...", "-",
          "Add &folder...", "&Add HTML file...\tCtrl+Ins", "&Delete\tDel", "-", "&Messages", "&HTML editor"}},
        {"sounds/",
         {"&Properties...", "-", "&Add file...\tCtrl+Ins", "&Delete\tDel", "-", "&Messages", "&HTML editor"}},
        {"about.htm",
         {"&Properties...", "-", "Send to", "&Upload...", "&Delete from project\tDel",
          "De&lete from project and disk\tCtrl+Del", "-", "&Messages", "&HTML editor"}},
    };
    for (const Case& c : folders) {
        selectFolderRow(positionOf(c.row));
        std::unique_ptr<QMenu> menu(window->folderView()->BuildContextMenu());
        ASSERT_TRUE(menu);
        EXPECT_EQ(texts(menu.get()), c.items) << c.row;
    }
    // Send to lists every tool whose use-for list takes the extension.
    selectFolderRow(positionOf("index.htm"));
    {
        std::unique_ptr<QMenu> menu(window->folderView()->BuildContextMenu());
        // Send to is the third entry, after the properties and a separator, hence the index 2. The
        // same index is used for the documents below.
        QMenu* sendTo = menu->actions()[2]->menu();
        ASSERT_NE(sendTo, nullptr);
        EXPECT_EQ(texts(sendTo), (QStringList{"&HTML editor", "&Web browser"}));
    }
    // An empty sendTo list means the entry has no such submenu. It is then not looked into, as the
    // third action would be something else or have no menu.
    struct DocCase {
        const char* entry;
        QStringList items;
        QStringList sendTo;
    } docs[] = {
        {"logo.gif",
         {"&Properties...", "-", "Send to", "&Upload...", "Update &thumbnail", "&Delete from project\tDel",
          "De&lete from project and disk\tCtrl+Del", "-", "&Messages", "&HTML editor"},
         {"&Graphics editor", "&Web browser"}},
        {"other.htm", {"&Browse link...", "-", "&Messages", "&HTML editor"}, {}},
        // No extension: no Send to at all.
        {"readme",
         {"&Properties...", "-", "&Upload...", "&Delete from project\tDel", "De&lete from project and disk\tCtrl+Del",
          "-", "&Messages", "&HTML editor"},
         {}},
        {"odd.xyz",
         {"&Properties...", "-", "Send to", "&Upload...", "&Delete from project\tDel",
          "De&lete from project and disk\tCtrl+Del", "-", "&Messages", "&HTML editor"},
         {"(No editors defined for .xyz files)"}},
    };
    for (const DocCase& c : docs) {
        // The folder view still has index.htm selected, so these are rows among its children.
        selectDocumentRow(positionOf(c.entry));
        std::unique_ptr<QMenu> menu(window->documentView()->BuildContextMenu());
        ASSERT_TRUE(menu);
        EXPECT_EQ(texts(menu.get()), c.items) << c.entry;
        if (!c.sendTo.isEmpty()) {
            EXPECT_EQ(texts(menu->actions()[2]->menu()), c.sendTo) << c.entry;
        }
    }
    selectFolderRow(positionOf("sounds/"));
    selectDocumentRow(positionOf("ding.wav"));
    std::unique_ptr<QMenu> menu(window->documentView()->BuildContextMenu());
    EXPECT_TRUE(texts(menu.get()).contains(QStringLiteral("&Play")));
}

TEST_F(ProjWinTest, DoubleClickEditsAFileAndBrowsesALink) {
    openWindow();
    selectFolderRow(positionOf("index.htm"));
    // The click goes to the viewport, which is the part of a list that receives the mouse, at the
    // middle of the selected row.
    auto doubleClick = [&](const std::string& tail) {
        selectDocumentRow(positionOf(tail));
        ProjList* list = window->documentView()->list();
        QRect r = list->visualItemRect(list->currentItem());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QApplication::processEvents();
    };
    doubleClick("logo.gif");
    auto started = records->WaitForStarts(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(argsOf(started.begin()->second), (std::vector<std::string>{site("images/logo.gif")}));
    doubleClick("other.htm");
    // The number counts starts since the beginning of the test, so 2 covers the editor as well as
    // the browser.
    started = records->WaitForStarts(2);
    ASSERT_EQ(started.size(), 2u);
    bool browsed = false;
    // The starts are sorted by process id, which says nothing sure about which came first, so the
    // browser is searched for.
    for (auto& [pid, args] : started)
        if (argsOf(args) == std::vector<std::string>{"http://www.example.org/other.htm"}) browsed = true;
    // A link has no file to edit, so the tool receives its web address.
    EXPECT_TRUE(browsed);
}

TEST_F(ProjWinTest, SendToHandsTheFileToTheChosenTool) {
    openWindow();
    config->tool(kToolGraphicsEditor).useFor = ".gif";
    config->tool(kToolWebBrowser).useFor = ".htm";
    // The placeholder is replaced by the file's path, and the option before it stays a separate
    // argument.
    config->tool(kToolGraphicsEditor).commandTemplate = "--open $FILE";
    selectFolderRow(positionOf("index.htm"));
    selectDocumentRow(positionOf("logo.gif"));
    std::unique_ptr<QMenu> menu(window->documentView()->BuildContextMenu());
    QMenu* sendTo = menu->actions()[2]->menu();
    ASSERT_NE(sendTo, nullptr);
    ASSERT_EQ(texts(sendTo).size(), 1);
    // The command number carries the tool: the first Send to number plus the tool's index. The
    // casts keep the sum from mixing two enumerations.
    EXPECT_EQ(sendTo->actions()[0]->data().toInt(), int(kFirstSendTo) + int(kToolGraphicsEditor));
    sendTo->actions()[0]->trigger();
    QApplication::processEvents();  // the chosen entry runs once the menu is done
    auto started = records->WaitForStarts(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(argsOf(started.begin()->second), (std::vector<std::string>{"--open", site("images/logo.gif")}));
}

TEST_F(ProjWinTest, TabAlternatesTheViewsAndActivationReturnsToTheRememberedOne) {
    openWindow();
    // Keyboard focus is given within the active window, so the window is activated before the
    // focus is moved.
    window->activateWindow();
    QApplication::processEvents();
    window->folderView()->list()->setFocus();
    // The folder view is number 0 and the document view number 1.
    EXPECT_EQ(window->rememberedView(), 0);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(window->rememberedView(), 1);
    EXPECT_TRUE(window->documentView()->list()->hasFocus());
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(window->rememberedView(), 0);
    EXPECT_TRUE(window->folderView()->list()->hasFocus());
    pressKey(Qt::Key_Tab);
    EXPECT_TRUE(window->documentView()->list()->hasFocus());
    // A click into the other view does not change the remembered one.
    window->folderView()->list()->setFocus(Qt::MouseFocusReason);
    // The remembered view is still 1 from the last Tab although the folder view has the focus, so
    // activation has to move the focus back.
    window->Activated();
    EXPECT_TRUE(window->documentView()->list()->hasFocus());
}

TEST_F(ProjWinTest, MenuEnablingFollowsTheFocusedViewAndSelection) {
    openWindow();
    selectFolderRow(positionOf("index.htm"));
    // The menu is prepared again after each change of selection, as the states seen before belong
    // to the previous row.
    window->PrepareMenu(window->projectMenu());
    EXPECT_TRUE(action(window->projectMenu(), kEdit)->isEnabled());
    EXPECT_FALSE(action(window->projectMenu(), kUpdateThumbnail)->isEnabled());
    window->PrepareMenu(window->addMenu());
    EXPECT_FALSE(action(window->addMenu(), kAddFolder)->isEnabled());
    EXPECT_FALSE(action(window->addMenu(), kAddFiles)->isEnabled());

    selectFolderRow(positionOf("sounds/"));
    window->PrepareMenu(window->projectMenu());
    EXPECT_FALSE(action(window->projectMenu(), kEdit)->isEnabled());
    window->PrepareMenu(window->addMenu());
    EXPECT_TRUE(action(window->addMenu(), kAddFiles)->isEnabled());
    window->PrepareMenu(window->deleteMenu());
    EXPECT_TRUE(action(window->deleteMenu(), kDelete)->isEnabled());
    // A folder can be taken out of the project, but there is no file behind it to delete from the
    // disk.
    EXPECT_FALSE(action(window->deleteMenu(), kDeleteFromDisk)->isEnabled());

    selectFolderRow(positionOf("index.htm"));
    selectDocumentRow(positionOf("logo.gif"));
    window->PrepareMenu(window->projectMenu());
    EXPECT_TRUE(action(window->projectMenu(), kUpdateThumbnail)->isEnabled());
    selectDocumentRow(positionOf("other.htm"));
    window->PrepareMenu(window->projectMenu());
    EXPECT_FALSE(action(window->projectMenu(), kUpdateThumbnail)->isEnabled());
    // A link can be viewed, but it can be neither edited nor deleted, and it has no thumbnail.
    EXPECT_FALSE(action(window->projectMenu(), kEdit)->isEnabled());
    EXPECT_TRUE(action(window->projectMenu(), kView)->isEnabled());
    window->PrepareMenu(window->deleteMenu());
    EXPECT_FALSE(action(window->deleteMenu(), kDelete)->isEnabled());
    window->PrepareMenu(window->addMenu());
    EXPECT_FALSE(action(window->addMenu(), kAddFiles)->isEnabled());

    window->PrepareMenu(window->viewStyleMenu());
    // The styles exclude each other, so one entry is checked and the other is not.
    EXPECT_TRUE(action(window->viewStyleMenu(), kStyleThumbsDescriptions)->isChecked());
    EXPECT_FALSE(action(window->viewStyleMenu(), kStyleDescriptions)->isChecked());
}

TEST_F(ProjWinTest, TheAddMenuFollowsTheSelectedFolderRowWhereverTheFocusIs) {
    openWindow();
    const struct {
        const char* row;
        // One flag serves both adding a folder and adding documents, as both need a target row.
        // Adding files needs a folder row, and a document row allows none of them.
        bool folderEntries, files;
    } cases[] = {{"sounds/", false, true}, {"Main", true, false}, {"about.htm", false, false}, {"Media", false, true}};
    // The second round repeats the cases with the focus in the status bar, where the selected row
    // has to decide alone.
    for (bool focusElsewhere : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.row) + (focusElsewhere ? ", focus elsewhere" : ""));
            if (focusElsewhere) {
                // Rows chosen while another control has the keyboard.
                window->statusBar()->setFocus();
                const auto& rows = window->folderView()->rows();
                for (std::size_t i = 0; i < rows.size(); ++i)
                    if (rows[i].position == positionOf(c.row))
                        window->folderView()->list()->setCurrentRow(static_cast<int>(i));
                // If choosing a row had taken the focus, this round would only repeat the first
                // one.
                ASSERT_NE(QApplication::focusWidget(), window->folderView()->list());
            } else {
                selectFolderRow(positionOf(c.row));
            }
            window->PrepareMenu(window->addMenu());
            EXPECT_EQ(action(window->addMenu(), kAddFolder)->isEnabled(), c.folderEntries);
            EXPECT_EQ(action(window->addMenu(), kAddDocuments)->isEnabled(), c.folderEntries);
            EXPECT_EQ(action(window->addMenu(), kAddFiles)->isEnabled(), c.files);
        }
    }
}

TEST_F(ProjWinTest, AcceleratorTable) {
    // The last two cases give 0, meaning no command. The modifiers must match exactly: R without
    // Ctrl is left alone, and so is Ctrl+S with Shift added.
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int command;
    } cases[] = {
        {Qt::Key_F1, Qt::NoModifier, 1005},
        {Qt::Key_F9, Qt::NoModifier, 1013},
        {Qt::Key_F10, Qt::NoModifier, kCheckProject},
        {Qt::Key_F11, Qt::NoModifier, kStatistics},
        {Qt::Key_O, Qt::ControlModifier, kOpenProject},
        {Qt::Key_S, Qt::ControlModifier, kSaveProject},
        {Qt::Key_Insert, Qt::ControlModifier, kAddFiles},
        {Qt::Key_Delete, Qt::NoModifier, kDelete},
        {Qt::Key_Delete, Qt::ControlModifier, kDelete},
        {Qt::Key_R, Qt::ControlModifier, kRefresh},
        {Qt::Key_B, Qt::ControlModifier, kView},
        {Qt::Key_U, Qt::ControlModifier, kUploadProject},
        {Qt::Key_Return, Qt::NoModifier, kEdit},
        {Qt::Key_Tab, Qt::NoModifier, kSwitchView},
        {Qt::Key_R, Qt::NoModifier, 0},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, 0},
    };
    for (const Case& c : cases) {
        // The table is asked directly with a made-up event, so no window or focus plays a part.
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(ProjectAccelerator(&e), c.command) << c.key;
    }
}

TEST_F(ProjWinTest, AcceleratorKeysStillReachTheFocusedList) {
    openWindow();
    selectFolderRow(positionOf("Main"));
    // Down moves the list's selection; Enter both edits and reaches the list.
    QTest::keyClick(window->folderView()->list(), Qt::Key_Down);
    QApplication::processEvents();
    // Main is row 0, so one step down has to arrive at row 1.
    EXPECT_EQ(window->folderView()->list()->currentRow(), 1);
    selectFolderRow(positionOf("about.htm"));
    bool listSawEnter = false;
    // The lambda writes to a local variable, so the list must not be activated once the test body
    // has ended.
    QObject::connect(window->folderView()->list(), &QListWidget::activated, [&] { listSawEnter = true; });
    pressKey(Qt::Key_Return);
    // Enter is seen twice: as a command it starts the editor, and as a key it reaches the list.
    // Both results are checked.
    auto started = records->WaitForStarts(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(argsOf(started.begin()->second), (std::vector<std::string>{site("about.htm")}));
    EXPECT_TRUE(listSawEnter);
}

TEST_F(ProjWinTest, ExitAsksTheMapEditorFirst) {
    buildProject();
    // The answer is read through a reference at each question, so changing it later is enough to
    // let the exit through.
    bool allow = false;
    int asked = 0;
    ProjWinLinks links;
    links.tools = tools.get();
    links.confirmMapDiscard = [&] {
        ++asked;
        return allow;
    };
    // The window is made by hand because the question is part of its links. The counter of exits
    // belongs to the fixture.
    window = std::make_unique<CProjWin>(*doc, *config, ui, links);
    window->Command(kExit);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(exits, 0);
    // Closing the frame is Exit.
    window->close();
    // The second question shows that closing the frame takes the same path as the command, and
    // that a refusal keeps the window open.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(window->isVisible());
    allow = true;
    window->Command(kExit);
    EXPECT_EQ(exits, 1);
}

TEST_F(ProjWinTest, SplitterAndPlacementAreSavedAndRestored) {
    openWindow();
    window->splitter()->SetLeft(260);
    window->resize(700, 500);
    // The resize and the new splitter place are worked through before the widths are read.
    QApplication::processEvents();
    EXPECT_EQ(window->folderView()->width(), 260);
    // The values are stored when the window is destroyed, so they are read from the configuration
    // only afterwards.
    window.reset();
    EXPECT_EQ(config->values().projSplitter, 260);
    WindowLayout layout;
    ASSERT_TRUE(config->GetLayout(kToolProjectManager, layout));
    EXPECT_EQ(layout.width, 700);
    // A second window on the same configuration has to pick up the stored splitter place.
    makeWindow();
    EXPECT_EQ(window->splitter()->Left(), 260);
}

TEST_F(ProjWinTest, NotePadAboutAndHelp) {
    openWindow();
    std::vector<std::string> pages;
    int abouts = 0;
    // These hooks are shared by the whole program and write to local variables, so they are of use
    // only while this test runs.
    Shell().showHelpPage = [&](const std::string& p) { pages.push_back(p); };
    Shell().showAbout = [&] { ++abouts; };
    for (int c : {kHelpWindow, kHelpContents, kHelpIndex, kHelpSetup, kHelpProject}) window->Command(c);
    // The pages are compared in the order of the commands above, one page for each.
    EXPECT_EQ(pages,
              (std::vector<std::string>{"projhelp.htm", "index.htm", "siteindx.htm", "config.htm", "project.htm"}));
    window->Command(kAbout);
    EXPECT_EQ(abouts, 1);

    // The notes are a text file, so the tool that is the default for .txt is the one to start with
    // it.
    config->tool(kToolHtmlEditor).defaultFor = ".txt";
    window->Command(kNotePad);
    auto started = records->WaitForStarts(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(argsOf(started.begin()->second), (std::vector<std::string>{home.path("notepad.txt")}));
}

TEST_F(ProjWinTest, PlayingASoundGoesToTheSpeaker) {
    openWindow();
    selectFolderRow(positionOf("sounds/"));
    selectDocumentRow(positionOf("ding.wav"));
    window->documentView()->Command(kPlay);
    // The whole list is compared, so a second sound or a relative path would fail as well.
    EXPECT_EQ(speaker.played, (std::vector<std::string>{site("sounds/ding.wav")}));
}

TEST_F(ProjWinTest, ScreenshotsOfTheThreeViewStyles) {
    openWindow();
    selectFolderRow(positionOf("index.htm"));
    selectDocumentRow(positionOf("photo.jpg"));
    // One thumbnail made, one left out, so both faces show.
    window->documentView()->Command(kUpdateThumbnail);
    const struct {
        int command;
        const char* name;
    } styles[] = {{kStyleThumbsDescriptions, "projwin_thumbnails_descriptions"},
                  {kStyleThumbsOnly, "projwin_thumbnails_only"},
                  {kStyleDescriptions, "projwin_descriptions_only"}};
    for (const auto& s : styles) {
        window->Command(s.command);
        // The change of style is laid out and painted before the picture is taken.
        QApplication::processEvents();
        SaveScreenshot(window.get(), s.name);
        EXPECT_EQ(
            VisibleRowTexts(window->folderView()->list()),
            (QStringList{"Main", "CGI-BIN - /cgi-bin/", "Media - media", "about.htm - About", "index.htm - Home"}))
            << s.name;
        ExpectRowsDrawn(*window, s.name);
        // The photograph's row shows its thumbnail (red to black) when the style has pictures.
        const QImage picture = window->documentView()->list()->viewport()->grab().toImage();
        // The row's rectangle and the picture both use the viewport's coordinates, so the pixels
        // can be read without a shift.
        const QRect photo = rowRect(*window, positionOf("photo.jpg"));
        int reds = 0;
        for (int y = photo.top(); y <= photo.bottom(); ++y)
            for (int x = photo.left(); x <= photo.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // The comparison adds 1 for a strong red pixel and 0 otherwise. More than 200 of
                // them mean the photograph was drawn, and none are allowed where the style has no
                // pictures.
                reds += c.red() > 150 && c.green() < 60 && c.blue() < 60;
            }
        if (s.command == kStyleDescriptions)
            EXPECT_EQ(reds, 0) << s.name;
        else
            EXPECT_GT(reds, 200) << s.name;
    }
}

TEST_F(ProjWinTest, ScreenshotsOfTheSampleProject) {
    // The sample project is built from the help pages beside the program.
    const QString from = QStringLiteral(SITELOOM_SOURCE_DIR "/data/help/");
    const QString to = QString::fromStdString(home.path("help/"));
    QDir().mkpath(to);
    // The pages are copied into the test's own home directory, so building the project there
    // leaves the source tree alone.
    for (const QString& name : QDir(from).entryList(QDir::Files)) QFile::copy(from + name, to + name);
    doc = std::make_unique<CDoc>(*config, ui);
    doc->Create();
    makeWindow();
    window->Command(kSampleProject);
    ASSERT_TRUE(doc->IsOpen());
    // The refresh makes the thumbnails, which both the pictures below and the last check rely on.
    window->Command(kRefresh);
    // The document with the most pictures.
    int best = -1;
    // Only a strictly larger count replaces the best, so the first of several equal documents is
    // taken and one without pictures is not chosen.
    std::size_t most = 0;
    for (const FolderRow& row : window->folderView()->rows()) {
        if (row.kind != kKindDocument) continue;
        std::size_t pictures = 0;
        // The children are computed from the document itself, so the selection need not move for
        // the count.
        for (const DocRow& child : ChildRows(*doc, row.position)) pictures += child.kind == kKindImage;
        if (pictures > most) {
            most = pictures;
            best = row.position;
        }
    }
    // Still -1 here would mean that no document shows a picture, and there would be nothing to
    // draw.
    ASSERT_GE(best, 0);
    selectFolderRow(best);
    const struct {
        int command;
        const char* name;
    } styles[] = {{kStyleThumbsDescriptions, "projwin_sample_thumbnails_descriptions"},
                  {kStyleThumbsOnly, "projwin_sample_thumbnails_only"},
                  {kStyleDescriptions, "projwin_sample_descriptions_only"}};
    for (const auto& s : styles) {
        window->Command(s.command);
        QApplication::processEvents();
        SaveScreenshot(window.get(), s.name);
        ExpectRowsDrawn(*window, s.name);
    }
    // After the refresh every picture has its thumbnail.
    for (const DocRow& child : window->documentView()->rows())
        if (child.kind == kKindImage) {
            // The selected document's rows are still shown after the last style, and their
            // pictures count as cached although that style does not draw them.
            EXPECT_TRUE(window->documentView()->Facts(child.position).inCache) << child.key;
        }
}
