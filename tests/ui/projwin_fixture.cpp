/*
 * Sets up a temporary home directory and a small site on disk, builds a project document from
 * them, and shows it in a real project window that tests drive by row and key. The constructor
 * prepares log, configuration, sound and tools. After that buildProject must run before
 * makeWindow, because the window is built on the document; openWindow does both in that order. The
 * helpers share the `doc` and `window` members: positionOf turns a file name into an order
 * position, the select functions turn that position into a focused row, and pressKey then sends
 * keys to whatever holds the focus.
 */
#include "projwin_fixture.h"

#include "base/paths.h"
#include "project/cdoc_entry.h"
#include "ui/kit/accelerators.h"
#include "ui/projwin/doc_view.h"
#include "ui/projwin/fold_view.h"
#include "ui/projwin/proj_win.h"
#include "ui/shell.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <utime.h>

namespace sl::test {
namespace {

std::string fixture(const std::string& name) { return std::string(SITELOOM_FIXTURES) + "/" + name; }

// `home` must end with a slash, since "res/" is appended directly. QFile::copy does not overwrite,
// so a picture already present in the target stays as it is.
void copyShippedPictures(const std::string& home) {
    const QString from = QStringLiteral(SITELOOM_SOURCE_DIR "/data/res/");
    const QString to = QString::fromStdString(home) + QStringLiteral("res/");
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList({QStringLiteral("*.png")}, QDir::Files))
        QFile::copy(from + name, to + name);
}

// Files of the site directory go to the same place under "/www/" and the
// publication directory.
CDocEntry entry(int kind, int level, const std::string& path, const std::string& name,
                const std::string& siteDir = std::string()) {
    CDocEntry e;
    // `siteDir` must end with a slash too, because the rest of the path is used as a relative
    // name. With it, the path of images/logo.gif gets the server name "/www/images/logo.gif" and
    // the publish name "publish/images/logo.gif" below the site directory. Folders, and entries
    // made without a `siteDir` such as the link, get neither name here.
    if (!siteDir.empty() && kind != kKindFolder && path.compare(0, siteDir.size(), siteDir) == 0) {
        const std::string relative = path.substr(siteDir.size());
        EXPECT_TRUE(e.SetServerName("/www/" + relative));
        EXPECT_TRUE(e.SetPublishName(siteDir + "publish/" + relative));
    }
    e.target = 0;
    e.kind = static_cast<std::uint8_t>(kind);
    e.level = static_cast<std::uint8_t>(level);
    EXPECT_TRUE(e.SetPath(path));
    EXPECT_TRUE(e.SetName(name));
    const long long t = FileTime(path);
    // The stored time is unsigned, so a zero or negative result is stored as 0 instead of wrapping
    // to a large value.
    e.fileTime = t > 0 ? static_cast<std::uint32_t>(t) : 0;
    return e;
}

}  // namespace

// `scope` can use `home` in the initialiser list because the header declares `home` first. In the
// body, `config` has to exist before the sound manager and the tool launcher, which both take it.
ProjWinFixture::ProjWinFixture() : scope(home.dir()) {
    copyShippedPictures(home.dir());
    log = std::make_unique<CLog>(kProductName, home.path("korbinet.log"));
    log->SetUi(&ui);
    InstallLog(log.get());
    config = std::make_unique<CConfig>(home.dir());
    sound = std::make_unique<CSndMgr>(home.dir(), speaker, config.get());
    tools = std::make_unique<ToolLauncher>(*config, ui, toolWindows);
    EXPECT_TRUE(MakeDirectories(home.path("records")));
    records = std::make_unique<RecorderRecords>(home.path("records"));
    recorder = CopyOfRecorder(home.path("bin/"));
    // All three tools start the same recorder program with just the file as argument, so a test
    // can look at what was launched.
    for (int t : {kToolHtmlEditor, kToolGraphicsEditor, kToolWebBrowser}) {
        config->tool(t).path = recorder;
        config->tool(t).commandTemplate = "$FILE";
    }
    ui::Shell().exitProgram = [this] { ++exits; };
}

// The window goes before the document it was built on. The shell actions are cleared because
// exitProgram captures `this`, and the log is uninstalled while the object still exists: members
// are destroyed only after this body ends.
ProjWinFixture::~ProjWinFixture() {
    window.reset();
    doc.reset();
    records.reset();
    ui::Shell() = ui::ShellActions();
    InstallLog(nullptr);
}

void ProjWinFixture::buildProject() {
    // The files are written before the entries are made, because entry() reads each file's time
    // from disk.
    siteBox.write("index.htm",
                  "<html><head><title>Home</title></head><body><img src=\"images/logo.gif\"></body></html>");
    siteBox.write("about.htm", "<html><head><title>About</title></head><body>About us</body></html>");
    siteBox.write("header.inc", "<b>Header</b>");
    siteBox.write("readme", "plain words");
    siteBox.write("odd.xyz", "odd bytes");
    siteBox.write("sounds/ding.wav", "RIFF....WAVEfmt ");
    siteBox.write("images/logo.gif", ReadWholeFile(fixture("images/pal8_300x150.gif")));
    siteBox.write("images/photo.jpg", ReadWholeFile(fixture("images/rgb24_300x150.jpg")));

    doc = std::make_unique<CDoc>(*config, ui);
    doc->Create();
    ProjectSettings settings;
    settings.name = "Fixture Site";
    settings.path = site("site.prj");
    settings.target.name = "Main";
    settings.target.homePageLocal = "index.htm";
    settings.target.publishDir = site("publish/");
    settings.target.siteUrl = "http://127.0.0.1:9/";
    settings.target.cgiDir = "/cgi-bin/";
    doc->NewProject(settings);
    EXPECT_GE(doc->Insert(-1, entry(kKindDocument, 1, site("index.htm"), "Home", siteBox.dir())), 0);
    EXPECT_GE(doc->Insert(-1, entry(kKindImage, 2, site("images/logo.gif"), "logo.gif", siteBox.dir())), 0);
    EXPECT_GE(doc->Insert(-1, entry(kKindInclude, 2, site("header.inc"), "header.inc", siteBox.dir())), 0);
    EXPECT_GE(doc->Insert(-1, entry(kKindUrl, 2, "http://www.example.org/other.htm", "Other site")), 0);
    EXPECT_GE(doc->Insert(-1, entry(kKindImage, 2, site("images/photo.jpg"), "photo.jpg", siteBox.dir())), 0);
    EXPECT_GE(doc->Insert(-1, entry(kKindOther, 2, site("readme"), "readme", siteBox.dir())), 0);
    EXPECT_GE(doc->Insert(-1, entry(kKindOther, 2, site("odd.xyz"), "odd.xyz", siteBox.dir())), 0);
    EXPECT_GE(doc->Insert(-1, entry(kKindDocument, 1, site("about.htm"), "About", siteBox.dir())), 0);
    // entry() leaves a folder without a publish name, so it is set by hand before the insertion.
    CDocEntry media = entry(kKindFolder, 1, site("sounds/"), "Media");
    EXPECT_TRUE(media.SetPublishName("media"));
    EXPECT_GE(doc->Insert(-1, media), 0);
    EXPECT_GE(doc->Insert(-1, entry(kKindOther, 2, site("sounds/ding.wav"), "ding.wav", siteBox.dir())), 0);
    ASSERT_TRUE(doc->Save());
}

// Needs `doc` from buildProject. Configuration values that should apply from the opening, such as
// the document view style, must be set before this call.
void ProjWinFixture::makeWindow() {
    ui::ProjWinLinks links;
    links.tools = tools.get();
    links.sound = sound.get();
    window = std::make_unique<ui::CProjWin>(*doc, *config, ui, links);
    window->resize(900, 600);
    window->RebuildViews();
    ASSERT_TRUE(PumpUntil([&] { return window->isVisible(); }));
    QApplication::processEvents();
}

void ProjWinFixture::openWindow() {
    buildProject();
    makeWindow();
}

// Compares only endings, first of the path and then of the name, and returns the first match in
// document order. "logo.gif" therefore finds the entry for images/logo.gif. Free slots are
// skipped, and -1 means that nothing matched.
int ProjWinFixture::positionOf(const std::string& tail) const {
    for (int pos = 0; pos < doc->OrderLength(); ++pos) {
        const CDocEntry* e = doc->EntryAt(pos);
        if (!e || e->freeSlot) continue;
        for (const std::string& s : {e->path(), e->name()})
            if (s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0) return pos;
    }
    return -1;
}

void ProjWinFixture::selectFolderRow(int position) {
    ui::CFoldView* fold = window->folderView();
    // `position` is an order position in the document, not a row number. The index found in rows()
    // is used as the list's row, so the two must run in parallel.
    for (std::size_t i = 0; i < fold->rows().size(); ++i) {
        if (fold->rows()[i].position == position) {
            fold->list()->setCurrentRow(static_cast<int>(i));
            fold->list()->setFocus();
            QApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no folder row for position " << position;
}

void ProjWinFixture::selectDocumentRow(int position) {
    ui::CDocView* docs = window->documentView();
    // The same search over the document view's rows. Focus moves to that list, so a following
    // pressKey acts there.
    for (std::size_t i = 0; i < docs->rows().size(); ++i) {
        if (docs->rows()[i].position == position) {
            docs->list()->setCurrentRow(static_cast<int>(i));
            docs->list()->setFocus();
            QApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no document row for position " << position;
}

void ProjWinFixture::pressKey(int key, Qt::KeyboardModifiers mods) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Through the window, as the window system delivers keys: the loop's
    // pre-translation sees it first, then the focused control.
    window->activateWindow();
    QApplication::processEvents();
    // The filter is a local object, so it lasts only for this key press. It offers events to
    // PreTranslate only when the active widget is this fixture's window.
    ui::MessageLoopFilter loop(
        [this](QWidget* active, QEvent* e) { return active == window.get() && window->PreTranslate(e); });
    QTest::keyClick(window->windowHandle(), static_cast<Qt::Key>(key), mods);
    // The command is posted; the view's command is posted once more.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

QStringList ProjWinFixture::texts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else
            out << a->text();
    }
    return out;
}

QAction* ProjWinFixture::action(QMenu* menu, int command) {
    // Submenu titles are passed over. The isValid() test matters because toInt() gives 0 for
    // missing data, which would otherwise match a command numbered 0.
    for (QAction* a : menu->actions())
        if (!a->menu() && a->data().isValid() && a->data().toInt() == command) return a;
    return nullptr;
}

std::vector<std::string> ProjWinFixture::boxTexts() const {
    std::vector<std::string> out;
    for (const ShownMessage& m : ui.messages) out.push_back(m.text);
    return out;
}

}  // namespace sl::test
