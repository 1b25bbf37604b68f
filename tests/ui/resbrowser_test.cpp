/*
 * Drives the resource browser window end to end: a fixture builds throwaway directories, a
 * configuration, a log and a fake user interface, opens the window over two pretend volumes, and
 * the tests issue commands, clicks and keys, then check rows, texts, pixels and files on disk.
 * Settings that the window should start with go into the configuration before it is opened; a
 * folder must then be listed before a file can be selected. Modal dialogs are answered by handlers
 * registered before the command that opens them. The volume test stands apart and builds the
 * folder list alone from a mount table text.
 */
#include "app/cconfig.h"
#include "base/clog.h"
#include "base/paths.h"
#include "project/cgfx.h"
#include "project/cthumb.h"
#include "base/file_kinds.h"
#include "support/fake_ui.h"
#include "support/sandbox.h"
#include "ui/kit/gfx_view.h"
#include "ui/kit/statbar.h"
#include "ui/kit/toolbar.h"
#include "ui/kit/vbar.h"
#include "ui/resbrowser/res_doc.h"
#include "ui/resbrowser/res_fold.h"
#include "ui/resbrowser/res_win.h"
#include "ui/shell.h"
#include "screen_check.h"
#include "ui_support.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// Every file row inside the list carries ink: its picture, icon or text was drawn.
void ExpectFileRowsDrawn(QListWidget* list, const std::string& name) {
    // One grab serves all rows, because visualItemRect gives positions in the same viewport
    // coordinates as the picture.
    const QImage picture = list->viewport()->grab().toImage();
    // An empty list would pass the loop below without checking anything, so it fails here.
    ASSERT_GT(list->count(), 0) << name;
    for (int i = 0; i < list->count(); ++i) {
        const QRect row = list->visualItemRect(list->item(i));
        // Rows whose top-left corner is scrolled out of the viewport are not in the grab and are
        // skipped. A row cut off only at the bottom is still measured.
        if (!list->viewport()->rect().contains(row.topLeft())) continue;
        EXPECT_GT(InkIn(picture, row), 30) << name << ": row " << i << " shows nothing";
    }
}

std::string fixture(const std::string& name) { return std::string(SITELOOM_FIXTURES) + "/images/" + name; }

// A GIF with a full 256-colour table: every code a literal, 9 bits wide,
// with a clear code often enough that the code width never grows.
void WriteGif256(const std::string& path, int width, int height) {
    // Numbers in a GIF are 16-bit, low byte first: a width of 300 (0x012C) goes out as 2C 01.
    std::string out = "GIF89a";
    auto word = [&out](int v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    word(width);
    word(height);
    // The length 3 is given because the text holds zero bytes, at which a plain C string would
    // end. In 0xF7 the top bit announces the global table and the low three bits (7) set its size
    // to 2^(7+1) = 256 entries.
    out += std::string("\xF7\x00\x00", 3);  // global table of 256 entries
    for (int i = 0; i < 256; ++i) {
        out.push_back(static_cast<char>(i));
        out.push_back(static_cast<char>(255 - i));
        out.push_back(static_cast<char>((i * 7) & 0xFF));
    }
    // The image block starts at (0, 0), covers the whole canvas and has zero flags, so it uses the
    // global table and is not interlaced.
    out.push_back(',');
    word(0);
    word(0);
    word(width);
    word(height);
    out.push_back('\0');
    // The minimum code size of 8 fixes the special codes used below: 256 clears the decoder's
    // table, 257 ends the data, and codes start 9 bits wide.
    out.push_back('\x08');
    std::string data;
    unsigned long bits = 0;
    int count = 0;
    // Packs 9-bit codes into bytes, lowest bits first, keeping up to 7 bits over for the next
    // call. The opening clear code 256 (binary 1 0000 0000) puts out the byte 0x00 and leaves one
    // set bit, so the next code is shifted up by 1.
    auto code = [&](int c) {
        bits |= static_cast<unsigned long>(c) << count;
        count += 9;
        while (count >= 8) {
            data.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    int run = 0;
    code(256);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A decoder adds one table entry for each literal after the first since a clear. 200
            // literals add 199 entries, from 258 up to 456, which stays below the 512 where codes
            // would grow to 10 bits. A limit near 256 literals would break the fixed width.
            if (run == 200) {
                code(256);
                run = 0;
            }
            code((x * 3 + y * 5) & 0xFF);
            ++run;
        }
    code(257);
    // The last code rarely ends on a byte boundary; without this flush the end code would lose its
    // top bits.
    if (count > 0) data.push_back(static_cast<char>(bits & 0xFF));
    // GIF data travels in sub-blocks of at most 255 bytes, each led by its length. A 100 x 50
    // picture takes 5026 codes (5000 pixels, 25 clears, one end), or 5655 bytes: 22 full blocks
    // and one of 45. The zero byte after the loop is the empty block that closes the chain.
    for (std::size_t i = 0; i < data.size(); i += 255) {
        std::size_t n = std::min<std::size_t>(255, data.size() - i);
        out.push_back(static_cast<char>(n));
        out += data.substr(i, n);
    }
    out.push_back('\0');
    out.push_back(';');
    ASSERT_TRUE(WriteWholeFile(path, out));
}

// Gives each test its own home, disk, empty and project directories and the objects the window
// depends on. The constructor does not create the window, so that a test can first write files and
// change settings, then call open().
struct BrowserTest : ::testing::Test {
    BrowserTest() : scope(home.dir()) {
        // The shipped pictures of the build tree, so that the windows look as shipped.
        ::symlink((std::string(SITELOOM_BINARY_DIR) + "/res").c_str(), home.path("res").c_str());
        config = std::make_unique<CConfig>(home.dir());
        log = std::make_unique<CLog>(kProductName, home.path("korbinet.log"));
        log->SetUi(&ui);
        InstallLog(log.get());
    }
    // Teardown order matters. The window goes first, while the configuration, log and fake
    // interface still exist; the log is uninstalled before its owner frees it; and the shell
    // actions are reset because tests put lambdas there that capture local variables of a test
    // body that has already ended.
    ~BrowserTest() override {
        window.reset();
        InstallLog(nullptr);
        Shell() = ShellActions();
    }
    // Opens the window over two volumes, which become the top rows: row 0 is the fixed disk, row 1
    // the empty removable one. The project directory is handed over as a callback that reads the
    // member at the time of the call, so a test can change projectDirectory while the window is
    // open. Waiting for exposure makes sure that later grabs and mouse events meet a window that
    // is on screen.
    void open(std::string projectDir = "") {
        projectDirectory = std::move(projectDir);
        std::vector<MountedVolume> volumes{{disk.dir(), VolumeKind::Fixed, ""},
                                           {empty.dir(), VolumeKind::Removable, ""}};
        window = std::make_unique<CResWin>(
            *config, ui, [this] { return projectDirectory; }, volumes);
        window->resize(640, 420);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void copy(const std::string& fixtureName, const std::string& as) {
        ASSERT_TRUE(CopyFile(fixture(fixtureName), disk.path(as)));
    }
    CResDoc* files() const { return window->files(); }
    CResFold* folders() const { return window->folders(); }
    // Collects the names as displayed, in row order. They can differ from the names on disk:
    // README.TXT is shown as Readme.txt.
    std::vector<std::string> shown() const {
        std::vector<std::string> names;
        for (int r = 0; r < files()->fileCount(); ++r) names.push_back(files()->file(r).shown);
        return names;
    }
    void list(const std::string& folder) { window->SelectFolder(folder); }
    // Looks the file up by its name on disk and makes its row current, which also updates the
    // status bar and the toolbar. The folder has to be listed first.
    void select(const std::string& name) {
        int row = files()->FindName(name);
        ASSERT_GE(row, 0) << name;
        files()->setCurrentRow(row);
    }
    // Members are built in this order and destroyed in reverse. The home directory must precede
    // the scope that the constructor initialises from it, and the fake interface must precede the
    // log that is given its address.
    Sandbox home, disk, empty, project;
    HomeScope scope;
    FakeUi ui;
    std::string projectDirectory;
    std::unique_ptr<CConfig> config;
    std::unique_ptr<CLog> log;
    std::unique_ptr<CResWin> window;
};

}  // namespace

// The hidden file and the file in the subfolder are expected in neither listing: switching the
// filter off adds the other visible files of this folder and nothing else.
TEST_F(BrowserTest, FilterShowsOnlyPicturesAndSoundsAndRelistsAtOnce) {
    disk.write("a.gif", "GIF89a");
    disk.write("b.wav", "RIFF");
    disk.write("c.htm", "<html>");
    disk.write("d.txt", "text");
    disk.write("README.TXT", "read me");
    disk.write(".hidden.gif", "GIF89a");
    disk.write("sub/inner.gif", "GIF89a");
    config->values().resOnlyResources = 1;
    open();
    list(disk.dir());
    EXPECT_EQ(shown(), (std::vector<std::string>{"a.gif", "b.wav"}));

    // The command flips the stored setting and rereads the folder by itself; the test does not
    // call list() again.
    window->Command(CResWin::kOnlyResources);
    EXPECT_EQ(config->values().resOnlyResources, 0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"a.gif", "b.wav", "c.htm", "d.txt", "Readme.txt"}));
    // The name on disk keeps its case: the row's path reaches the file.
    int readme = files()->FindName("README.TXT");
    ASSERT_GE(readme, 0);
    EXPECT_TRUE(FileExists(files()->PathOf(readme)));

    window->Command(CResWin::kOnlyResources);
    EXPECT_EQ(shown(), (std::vector<std::string>{"a.gif", "b.wav"}));
    // Menu entries carry their command number as data, which is how the filter entry is found.
    QAction* check = nullptr;
    for (QAction* a : window->optionsMenu()->actions())
        if (a->data().toInt() == CResWin::kOnlyResources) check = a;
    ASSERT_NE(check, nullptr);
    // The menu is never popped up here, so its check marks are brought up to date by hand before
    // one is read.
    window->UpdateMenu(window->optionsMenu());
    EXPECT_TRUE(check->isChecked());
}

// Sorting compares bytes, so capitals come before small letters: Beta, Zeta, alpha. Folders whose
// names begin with a dot get no row and do not make their parent expandable.
TEST_F(BrowserTest, ExpandingSortsSubfoldersByBytesAndCollapsingRemovesThem) {
    ASSERT_EQ(::mkdir(disk.path("Zeta").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(disk.path("alpha").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(disk.path("Beta").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(disk.path(".git").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(disk.path("Beta/.only_hidden").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(disk.path("Zeta/Deeper").c_str(), 0700), 0);
    disk.write("alpha/file.gif", "GIF89a");
    open();
    ASSERT_EQ(folders()->rowCount(), 2);
    // Drives are always expandable, the empty one too.
    EXPECT_TRUE(folders()->row(1).hasSubfolders);
    EXPECT_EQ(folders()->currentRow(), 0);
    EXPECT_FALSE(files()->hasFolder()) << "the first row is selected without reading its files";

    // Row numbers shift with each expansion. After this one they are 0 disk, 1 Beta, 2 Zeta, 3
    // alpha, 4 the empty volume.
    folders()->Toggle(0);
    ASSERT_EQ(folders()->rowCount(), 5);
    std::vector<std::string> labels;
    for (int i = 1; i <= 3; ++i) labels.push_back(folders()->row(i).label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Beta", "Zeta", "alpha"}));
    EXPECT_EQ(folders()->row(1).path, disk.dir() + "Beta/");
    EXPECT_EQ(folders()->row(1).depth, 1);
    EXPECT_FALSE(folders()->row(1).hasSubfolders) << "only a hidden subfolder";
    EXPECT_TRUE(folders()->row(2).hasSubfolders);
    EXPECT_FALSE(folders()->row(3).hasSubfolders);
    EXPECT_TRUE(folders()->row(3).last);
    EXPECT_FALSE(folders()->row(2).last);

    // Deeper is inserted right below its parent, which pushes alpha from row 3 to row 4 and the
    // empty volume to row 5.
    folders()->Toggle(2);  // Zeta
    ASSERT_EQ(folders()->rowCount(), 6);
    EXPECT_EQ(folders()->row(3).label, "Deeper");
    EXPECT_EQ(folders()->row(3).depth, 2);
    folders()->Toggle(1);  // Beta has nothing to show
    EXPECT_EQ(folders()->rowCount(), 6);

    // Moving to a folder row makes the file pane read that folder. No file is selected yet, so the
    // status bar stays blank.
    folders()->setCurrentRow(4);  // alpha
    EXPECT_EQ(files()->folder(), disk.dir() + "alpha/");
    EXPECT_EQ(window->statusBar()->text(), "");

    SaveScreenshot(window.get(), "resbrowser_tree");
    // The tree rows show their labels.
    const QStringList tree = VisibleRowTexts(folders());
    ASSERT_FALSE(tree.isEmpty());
    for (int r = 0; r < folders()->rowCount() && r < tree.size(); ++r)
        EXPECT_EQ(tree[r].toStdString(), folders()->row(r).label) << r;

    // The current row, alpha, is among those removed by collapsing the disk. The file pane has to
    // follow the selection up to the disk's own folder, otherwise it would list a folder with no
    // visible row.
    folders()->Toggle(0);
    EXPECT_EQ(folders()->rowCount(), 2);
    EXPECT_EQ(folders()->row(1).path, empty.dir());
    EXPECT_EQ(folders()->currentRow(), 0) << "the hidden selection passed to the collapsed row";
    EXPECT_EQ(files()->folder(), disk.dir());
}

TEST_F(BrowserTest, DescriptionsGiveSizesDimensionsAndColours) {
    copy("rgb24_300x150.jpg", "photo.jpg");
    WriteGif256(disk.path("LOGO.GIF"), 100, 50);
    copy("interlaced_150x300.gif", "lace.gif");
    copy("not_an_image.gif", "broken.gif");
    disk.write("notes.wav", std::string(2048, 'x'));
    open();
    list(disk.dir());
    // Rows are looked up by the name on disk, while the text begins with the displayed name:
    // LOGO.GIF is found but reads Logo.gif.
    auto text = [this](const std::string& name) { return files()->DescriptionText(files()->FindName(name)); };
    const std::string jpegSize = SizeText(FileSize(disk.path("photo.jpg")));
    EXPECT_EQ(
        text("photo.jpg"),
        "photo.jpg\n" + jpegSize + "\n" + DownloadTimeText(FileSize(disk.path("photo.jpg"))) + "\n300 x 150 x 16.7M\n");
    EXPECT_EQ(text("LOGO.GIF"),
              "Logo.gif\n" + SizeText(FileSize(disk.path("LOGO.GIF"))) + "\n" +
                  DownloadTimeText(FileSize(disk.path("LOGO.GIF"))) + "\n100 x 50 x 256\n");
    EXPECT_NE(text("lace.gif").find("150 x 300 x "), std::string::npos);
    // Ten is the length of "Interlaced", so this compares the very end of the text and also shows
    // that no line break follows it.
    EXPECT_EQ(text("lace.gif").substr(text("lace.gif").size() - 10), "Interlaced");
    EXPECT_EQ(text("broken.gif"), "broken.gif\n???");
    EXPECT_EQ(text("notes.wav"), "notes.wav\n2.0K\n" + DownloadTimeText(2048));

    // Drawing made the thumbnails in the folder's cache.
    CThumb thumb(disk.path("LOGO.GIF"));
    // The cache is asked for a thumbnail fitting a square 8 pixels smaller than the configured
    // thumbnail height.
    const int box = config->values().thumbHeight - 8;
    EXPECT_TRUE(thumb.Find(box, box));
    SaveScreenshot(window.get(), "resbrowser_thumbnails");
    ExpectFileRowsDrawn(files(), "resbrowser_thumbnails");

    // In this style each file takes a full-width line and the description is split into columns.
    // Column 3 holds the dimensions, so the sound, which has none, ends after three columns. The
    // toolbar has to show exactly the new style as pressed, not the combined one as well.
    window->Command(CResWin::kStyleDescriptions);
    EXPECT_EQ(config->values().resViewStyle, 2);
    EXPECT_EQ(files()->RowSize().width(), files()->viewport()->width());
    std::vector<std::string> columns = files()->DescriptionColumns(files()->FindName("LOGO.GIF"));
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[0], "Logo.gif");
    EXPECT_EQ(columns[3], "100 x 50 x 256");
    EXPECT_EQ(files()->DescriptionColumns(files()->FindName("notes.wav")).size(), 3u);
    EXPECT_TRUE(window->toolbar()->FindCommand(CResWin::kStyleDescriptions)->pressed());
    EXPECT_FALSE(window->toolbar()->FindCommand(CResWin::kStyleBoth)->pressed());
    SaveScreenshot(window.get(), "resbrowser_descriptions");
    ExpectFileRowsDrawn(files(), "resbrowser_descriptions");

    // With pictures alone a row keeps the full thumbnail height but only a third of the configured
    // width.
    window->Command(CResWin::kStyleThumbnails);
    EXPECT_EQ(files()->RowSize(), QSize(config->values().thumbWidth / 3, config->values().thumbHeight));
}

TEST_F(BrowserTest, WebMarkOnGifJpegAndPngButNotBmp) {
    // The paths name no files made by this test; the extension decides, and upper case counts the
    // same as lower case.
    EXPECT_TRUE(CResDoc::HasWebMark("/a/b.gif"));
    EXPECT_TRUE(CResDoc::HasWebMark("/a/B.JPG"));
    EXPECT_TRUE(CResDoc::HasWebMark("/a/c.png"));
    EXPECT_FALSE(CResDoc::HasWebMark("/a/d.bmp"));

    copy("pal8_300x150.gif", "a.gif");
    copy("pal8_300x150.bmp", "b.bmp");
    // Must be set before open(), so that the window starts in this view style.
    config->values().resViewStyle = 1;
    open();
    list(disk.dir());
    QApplication::processEvents();
    QImage shot = files()->viewport()->grab().toImage();
    // The mark is blue (0, 0, 255) at the picture box's top-left corner.
    auto blueNearCorner = [&](int row) {
        QRect r = files()->visualItemRect(files()->item(row));
        int found = 0;
        for (int y = r.top(); y < r.top() + 24 && y < shot.height(); ++y)
            for (int x = r.left(); x < r.left() + 24 && x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == QColor(0, 0, 255)) ++found;
        return found;
    };
    EXPECT_GT(blueNearCorner(files()->FindName("a.gif")), 3);
    EXPECT_EQ(blueNearCorner(files()->FindName("b.bmp")), 0);
}

TEST_F(BrowserTest, UpdateThumbnailsRebuildsTheCacheAndLeavesAnEmptyFolderWithout) {
    empty.write("korbinet.thm", "stale cache");
    open();
    list(empty.dir());
    EXPECT_EQ(files()->fileCount(), 0);
    EXPECT_FALSE(window->toolbar()->FindCommand(CResWin::kUpdateThumbnails)->enabled());
    // The toolbar button is disabled in a folder without files, so the method is called directly.
    // It has to remove the old cache even though there is nothing to put in a new one.
    files()->UpdateThumbnails();
    EXPECT_FALSE(FileExists(empty.path("korbinet.thm")));

    copy("pal8_300x150.gif", "one.gif");
    copy("rgb24_60x40.png", "two.png");
    disk.write("three.wav", "RIFF");
    list(disk.dir());
    // Starts an empty event record, so that anything reported while the folders were listed does
    // not enter the counts below.
    ui.status = FakeStatusLog();
    window->Command(CResWin::kUpdateThumbnails);
    ASSERT_TRUE(FileExists(disk.path("korbinet.thm")));
    const int box = config->values().thumbHeight - 8;
    for (const char* name : {"one.gif", "two.png"}) {
        // A fresh object for each picture looks the thumbnail up anew, and Load then shows that
        // the found entry can also be read.
        CThumb thumb(disk.path(name));
        EXPECT_TRUE(thumb.Find(box, box)) << name;
        EXPECT_TRUE(thumb.Load(true)) << name;
    }
    // Progress runs over all files in the folder, ending at 3/3, but a name is announced only for
    // the two pictures; the sound is passed over. The status window must be closed again at the
    // end.
    const auto& events = ui.status.events;
    EXPECT_NE(std::find(events.begin(), events.end(), "line1:Adding new thumbnails"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "line2:one.gif"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "progress:3/3"), events.end());
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("line2:", 0) == 0; }), 2);
    EXPECT_EQ(ui.status.windowsOpen, 0);
    EXPECT_FALSE(ui.status.cancelShown);
}

TEST_F(BrowserTest, RenameRereadsTheFolderAndRefusesNamesOutsideIt) {
    disk.write("b.gif", "GIF89a");
    disk.write("c.gif", "GIF89a");
    disk.write("d.gif", "GIF89a");
    open();
    list(disk.dir());
    // The cases run in order on the same folder. The first renames d.gif to A.gif, which moves it
    // to the top of the list; the next two are refused and must leave that listing as it is.
    struct Case {
        std::string from, typed;
        std::vector<std::string> after;
    } cases[] = {
        {"d.gif", "A.gif", {"A.gif", "b.gif", "c.gif"}},
        {"b.gif", "../escaped.gif", {"A.gif", "b.gif", "c.gif"}},
        {"b.gif", "c.gif", {"A.gif", "b.gif", "c.gif"}},  // would replace another file
    };
    for (const Case& c : cases) {
        select(c.from);
        // The handler is registered first because the rename command does not return until its
        // dialog closes. That also makes it valid to capture the loop's case by reference.
        WhenModal("IDD_FILENAME", [&c](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>("100");
            ASSERT_NE(edit, nullptr);
            // The dialog opens with the old name selected, so typing replaces it. Its accept
            // button, the child named "1", is disabled while the field is empty.
            EXPECT_EQ(edit->selectedText().toStdString(), c.from);
            edit->setText("");
            EXPECT_FALSE(dialog->findChild<QPushButton*>("1")->isEnabled());
            edit->setText(QString::fromStdString(c.typed));
            ClickChild(dialog, "1");
        });
        window->Command(CResWin::kRename);
        EXPECT_EQ(shown(), c.after) << c.typed;
    }
    EXPECT_FALSE(FileExists(disk.path("../escaped.gif")));
    EXPECT_EQ(ReadWholeFile(disk.path("c.gif")), "GIF89a");
}

TEST_F(BrowserTest, DeleteAndCopyToTheProjectDirectory) {
    disk.write("keep.gif", "GIF89a keep");
    disk.write("gone.gif", "GIF89a gone");
    open(project.dir());
    list(disk.dir());
    // Copying needs a selected file, and listing a folder selects none.
    EXPECT_FALSE(window->toolbar()->FindCommand(CResWin::kCopyToProject)->enabled());
    select("keep.gif");
    EXPECT_TRUE(window->toolbar()->FindCommand(CResWin::kCopyToProject)->enabled());
    EXPECT_EQ(window->statusBar()->text(), disk.path("keep.gif"));
    // A file of the same name already in the project directory is to be replaced by the copy.
    project.write("keep.gif", "old copy");
    window->Command(CResWin::kCopyToProject);
    EXPECT_EQ(ReadWholeFile(project.path("keep.gif")), "GIF89a keep");

    select("gone.gif");
    // Deleting rereads the folder and leaves nothing selected, so a following command cannot act
    // on a neighbouring file by accident.
    window->Command(CResWin::kDelete);
    EXPECT_FALSE(FileExists(disk.path("gone.gif")));
    EXPECT_EQ(shown(), (std::vector<std::string>{"keep.gif"}));
    EXPECT_FALSE(files()->hasSelection());

    // Browsing the project directory itself: the copy is the file, which stays whole.
    projectDirectory = disk.dir();
    select("keep.gif");
    window->Command(CResWin::kCopyToProject);
    EXPECT_EQ(ReadWholeFile(disk.path("keep.gif")), "GIF89a keep");

    // A project directory that cannot take the file.
    projectDirectory = project.dir() + "missing/";
    // Clearing the record first lets the count of 1 speak for this copy alone. The message names
    // the source file, not the destination.
    ui.messages.clear();
    window->Command(CResWin::kCopyToProject);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "File: " + disk.path("keep.gif") + " Unable to copy file");
}

TEST_F(BrowserTest, ContextMenuAndRightButtonLeaveTheSelection) {
    disk.write("a.gif", "GIF89a");
    disk.write("b.wav", "RIFF");
    open(project.dir());
    list(disk.dir());
    select("a.gif");
    QRect second = files()->visualItemRect(files()->item(files()->FindName("b.wav")));
    // Press and release go to the row of the other file, yet a.gif must stay selected, since the
    // menu's commands act on the selected file.
    QTest::mousePress(files()->viewport(), Qt::RightButton, {}, second.center());
    QTest::mouseRelease(files()->viewport(), Qt::RightButton, {}, second.center());
    EXPECT_EQ(files()->file(files()->selectedRow()).name, "a.gif");

    // The menu is built but not shown, so its entries can be read without a modal loop. The test
    // owns it and frees it through the pointer.
    std::unique_ptr<QMenu> menu(files()->BuildContextMenu(window.get()));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QString("-") : a->text());
    ASSERT_GE(texts.size(), 9);
    EXPECT_EQ(texts.mid(0, 9),
              (QStringList{"&Copy to project directory", "-", "Send to", "View", "&Update", "&Delete", "&Rename", "-",
                           "Project window"}));
    // The browser itself is not among the tools.
    for (QAction* a : menu->actions()) EXPECT_NE(a->data().toInt(), 1005 + kToolResourceBrowser);
    // Index 2 is "Send to" in the order just checked, after the copy entry and the separator.
    QMenu* sendTo = menu->actions()[2]->menu();
    ASSERT_NE(sendTo, nullptr);
    QStringList sendTexts;
    for (QAction* a : sendTo->actions()) sendTexts << a->text();
    EXPECT_TRUE(sendTexts.contains("&Graphics editor"));

    // The menu depends on the selected file's type: a sound offers Play where a picture offers
    // View.
    select("b.wav");
    menu.reset(files()->BuildContextMenu(window.get()));
    QStringList soundTexts;
    for (QAction* a : menu->actions()) soundTexts << a->text();
    EXPECT_TRUE(soundTexts.contains("Play"));
    EXPECT_FALSE(soundTexts.contains("View"));

    // Edit and Send to reach the tools through the shell.
    std::vector<std::string> calls;
    // The shell's actions are replaced by recorders. The fixture's teardown clears them, since
    // they refer to a local vector.
    Shell().editFile = [&calls](const std::string& p) { calls.push_back("edit " + p); };
    Shell().runTool = [&calls](int tool, const std::string& p) { calls.push_back(std::to_string(tool) + " " + p); };
    window->Command(CResWin::kEdit);
    // Send to entries use a different base, 1100 plus the tool's number. Both commands must pass
    // on the full path of the selected file.
    files()->Command(1100 + kToolGraphicsEditor);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"edit " + disk.path("b.wav"),
                                        std::to_string(kToolGraphicsEditor) + " " + disk.path("b.wav")}));
}

TEST_F(BrowserTest, ViewerShowsThePictureAtItsSizeAndClosesOnAKey) {
    copy("pal8_300x150.gif", "view.gif");
    disk.write("bad.gif", "not a picture");
    open();
    list(disk.dir());
    select("view.gif");
    // Set inside the handler, so the test fails if no viewer appeared and the checks in the
    // handler never ran.
    bool seen = false;
    // Runs while the view command is still waiting: the browser must be disabled, the viewer must
    // measure 300 x 150 like the picture, and a sample pixel must match the file decoded
    // separately. The final key press closes the viewer and lets the command return.
    WhenModal("WC_VIEW", [&](QWidget* viewer) {
        seen = true;
        EXPECT_EQ(viewer->windowTitle().toStdString(), disk.path("view.gif") + " (300 x 150)");
        EXPECT_EQ(viewer->size(), QSize(300, 150));
        EXPECT_FALSE(window->isEnabled());
        QImage painted = viewer->grab().toImage();
        CGfx gfx(disk.path("view.gif"), true);
        EXPECT_EQ(painted.pixelColor(10, 10).rgb(), DibToImage(gfx.dib()).pixelColor(10, 10).rgb());
        QTest::keyClick(viewer, Qt::Key_A);
    });
    files()->Command(CResDoc::kView);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(window->isEnabled());

    // A file that cannot be decoded opens no viewer; the command reports it in a single message
    // instead.
    select("bad.gif");
    ui.messages.clear();
    files()->Command(CResDoc::kView);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "File error");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(ui.messages[0].text, "Unable to read file\n\"" + disk.path("bad.gif") + "\".");
}

TEST_F(BrowserTest, WindowPlacementSplitterAndTitle) {
    // The stored width goes to the folder pane, and the file pane begins right after the splitter,
    // at 200 plus the splitter's own width.
    config->values().resSplitter = 200;
    open();
    EXPECT_EQ(window->windowTitle().toStdString(), "Quillmore Siteloom multimedia resource browser");
    EXPECT_EQ(window->folders()->width(), 200);
    EXPECT_EQ(window->files()->x(), 200 + window->splitter()->Width());
    window->close();
    EXPECT_FALSE(window->isVisible()) << "closing hides the window";
    // The layout is read back only after the window has been both closed and destroyed. The width
    // of 640 is the one open() gave it.
    window.reset();
    WindowLayout saved;
    ASSERT_TRUE(config->GetLayout(kToolResourceBrowser, saved));
    EXPECT_EQ(saved.width, 640);
    EXPECT_EQ(config->values().resSplitter, 200);
}

TEST(Volumes, TheFolderListsTopRowsAreTheMountedVolumes) {
    // The volumes come from the one reader of platform/mounted_volumes.h.
    Sandbox home;
    HomeScope scope(home.dir());
    auto config = std::make_unique<CConfig>(home.dir());
    FakeUi ui;
    // The table covers one case per drive kind. Rows come out sorted by path, not in table order,
    // so the network share moves ahead of the disc. The escape \040 is a space in a mount point.
    // The partition on /home appears as the user's own directory, and its label HOMEDISK is shown
    // as Homedisk; the lookup gives the others no label, so they show a description of their kind.
    const std::vector<MountedVolume> volumes = VolumesFromMountTable(
        "overlay / overlay rw 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "/dev/sdb1 /media/alice/USB\\040STICK vfat rw 0 0\n"
        "/dev/sr0 /run/media/alice/DISC iso9660 ro 0 0\n"
        "server:/export /mnt/share nfs4 rw 0 0\n"
        "tmpfs /mnt/ram tmpfs rw 0 0\n",
        "/home/alice", [](const std::string& device) { return device == "/dev/sda2" ? "HOMEDISK" : ""; });
    CResFold fold(nullptr, *config, ui, volumes);
    std::vector<std::string> paths, labels;
    std::vector<VolumeKind> icons;
    for (int r = 0; r < fold.rowCount(); ++r) {
        paths.push_back(fold.row(r).path);
        labels.push_back(fold.row(r).label);
        icons.push_back(fold.row(r).icon);
    }
    EXPECT_EQ(paths,
              (std::vector<std::string>{"/", "/home/alice/", "/media/alice/USB STICK/", "/mnt/ram/", "/mnt/share/",
                                        "/run/media/alice/DISC/"}));
    EXPECT_EQ(labels,
              (std::vector<std::string>{"/ (Fixed disk)", "/home/alice (Homedisk)",
                                        "/media/alice/USB STICK (Removable disk)", "/mnt/ram (RAM drive)",
                                        "/mnt/share (CD-ROM/Network)", "/run/media/alice/DISC (CD-ROM drive)"}));
    EXPECT_EQ(icons,
              (std::vector<VolumeKind>{VolumeKind::Fixed, VolumeKind::Fixed, VolumeKind::Removable, VolumeKind::Ram,
                                       VolumeKind::Network, VolumeKind::CdRom}));
    for (int r = 0; r < fold.rowCount(); ++r) EXPECT_EQ(fold.row(r).kind, 0) << "drive rows";
}

TEST_F(BrowserTest, AClickUpdatesTheStatusBarAndToolbarAsAKeyDoes) {
    disk.write("a.gif", "GIF89a");
    disk.write("b.wav", "RIFF");
    disk.write("c.png", "\x89PNG");
    open(project.dir());
    list(disk.dir());
    // Qt keeps the current row apart from the selection, so both are cleared. Otherwise a click on
    // the row that is still current might bring no change to react to.
    files()->clearSelection();
    files()->setCurrentRow(-1);
    QApplication::processEvents();
    ASSERT_FALSE(window->toolbar()->FindCommand(CResWin::kEdit)->enabled());

    // Each click names the clicked file and enables Edit at once, before
    // any menu opens; the commands then act on that same file.
    for (const char* name : {"b.wav", "a.gif", "c.png"}) {
        const QRect row = files()->visualItemRect(files()->item(files()->FindName(name)));
        QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(window->statusBar()->text(), disk.path(name)) << name;
        EXPECT_TRUE(window->toolbar()->FindCommand(CResWin::kEdit)->enabled()) << name;
        EXPECT_EQ(files()->SelectedPath(), disk.path(name));
    }
    // A key moves both together as well.
    files()->setFocus();
    // The last click left the bottom file selected, so Home has to move to the first row.
    QTest::keyClick(files(), Qt::Key_Home);
    EXPECT_EQ(window->statusBar()->text(), files()->SelectedPath());
}
