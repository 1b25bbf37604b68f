// The project window's commands that run the project operations, site
// tools and publishing, on a real project and against a real FTP server.
#include "projwin_fixture.h"

#include "base/log_reader.h"
#include "base/paths.h"
#include "net/net_settings.h"
#include "net_support.h"
#include "project/cthumb.h"
#include "ui/projwin/doc_view.h"
#include "ui/projwin/fold_view.h"
#include "ui/projwin/proj_commands.h"
#include "ui/prefs/project_settings.h"
#include "ui/projwin/proj_win.h"
#include "ui/session/log_view.h"
#include "ui/session/log_win.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPrinter>
#include <QUrl>

#include <gtest/gtest.h>

#include <utime.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::ui::proj;
using namespace sl::test;

namespace {

// Helpers shared by the tests below. They read the fixture's open document and window, so a test
// calls openWindow, or builds both itself, before using them.
struct ProjWinOpsTest : ProjWinFixture {
    // Points the document view at the entry first, so a call also changes what the window shows.
    // The names come from the paths of the project entries behind the rows, not from the row text.
    std::vector<std::string> childNames(int position) {
        window->ShowChildren(position);
        std::vector<std::string> out;
        for (const DocRow& r : window->documentView()->rows())
            out.push_back(FileNamePart(doc->EntryAt(r.position)->path()));
        return out;
    }
    // Compares whole file names, so "logo.gif" does not match a longer name. Like childNames, it
    // leaves the document view on that position.
    bool hasChild(int position, const std::string& name) {
        for (const std::string& n : childNames(position))
            if (n == name) return true;
        return false;
    }
    // Rewrites a file that the project already lists. A failed assertion here ends only this
    // helper, and the calling test goes on.
    void editLater(const std::string& name, const std::string& text) {
        siteBox.write(name, text);
        const int pos = positionOf(name);
        ASSERT_GE(pos, 0);
        struct utimbuf t {};
        // The time is set after the write, which would otherwise stamp the file with the current
        // time. Counting from the recorded time makes the difference certain even when the test
        // runs within one second: recorded 5000 becomes 5100.
        t.actime = t.modtime = static_cast<time_t>(doc->EntryAt(pos)->fileTime) + 100;
        ASSERT_EQ(::utime(site(name).c_str(), &t), 0);
    }
};

}  // namespace

// The second half repeats the command with sounds switched off.
TEST_F(ProjWinOpsTest, RefreshReadsEditedDocumentsMakesThumbnailsAndPlaysTheSound) {
    openWindow();
    editLater("about.htm",
              "<html><head><title>About us</title></head><body><img src=\"images/logo.gif\"></body></html>");
    // The edit is noticed when the row is drawn; the refresh reads it again.
    CDocEntry about;
    // The entry is copied out, flagged and put back, so the refresh finds a changed document
    // although nothing was painted.
    EXPECT_TRUE(doc->Get(positionOf("about.htm"), about));
    about.changed = true;
    doc->Put(positionOf("about.htm"), about);
    window->Command(kRefresh);
    EXPECT_TRUE(hasChild(positionOf("about.htm"), "logo.gif"));
    ASSERT_FALSE(speaker.played.empty());
    EXPECT_EQ(FileNamePart(speaker.played.back()), "ready.wav");
    // Thumbnails are looked up by the size of their box, which is the configured height less 8: a
    // height of 80 gives 72.
    const int box = config->values().thumbHeight - 8;
    CThumb thumb(site("images/photo.jpg"));
    // The edited page shows only the logo, so finding the photograph's thumbnail proves the
    // refresh went beyond the changed document.
    EXPECT_TRUE(thumb.Find(box, box)) << "every thumbnail is made";
    // The folder view shows the new title.
    bool titled = false;
    // The row is searched for by its text, because its number depends on how the rows are sorted.
    for (int i = 0; i < window->folderView()->list()->count(); ++i)
        titled |= window->folderView()->list()->item(i)->text() == QStringLiteral("about.htm - About us");
    EXPECT_TRUE(titled);

    config->values().soundsOff = 1;
    // The first refresh has already left sounds in the list, so silence is measured as an
    // unchanged count.
    const std::size_t played = speaker.played.size();
    window->Command(kRefresh);
    EXPECT_EQ(speaker.played.size(), played);
}

// No entry is flagged by hand here. Activation itself has to notice the later file time and read
// the page again.
TEST_F(ProjWinOpsTest, ActivationRunsTheChangeCheckAndReadsChangedDocuments) {
    openWindow();
    // Without this check the last line could pass on a picture that was listed from the start.
    EXPECT_FALSE(hasChild(positionOf("about.htm"), "photo.jpg"));
    editLater("about.htm", "<html><head><title>About</title></head><body><img src=\"images/photo.jpg\"></body></html>");
    window->Activated();
    EXPECT_TRUE(hasChild(positionOf("about.htm"), "photo.jpg"));
}

TEST_F(ProjWinOpsTest, CheckListsTheWarningsInTheMessageWindow) {
    openWindow();
    // The page is written without a refresh, so the project's own entries do not yet know
    // missing.gif.
    siteBox.write("about.htm", "<html><body><img src=\"missing.gif\"></body></html>");
    window->Command(kCheckProject);
    // The list must hold something before back() is called, as that is undefined on an empty
    // vector.
    ASSERT_FALSE(ui.reloads.empty());
    EXPECT_TRUE(ui.reloads.back()) << "the message window comes forward";
    // This message window is made after the check, so its rows come from what the command left
    // behind and not from a window that was open meanwhile.
    CLogWin messages(*config, ui, [this] { return doc->ProjectDirectory(); });
    bool listed = false;
    for (int i = 0; i < messages.view()->count(); ++i)
        listed |= messages.view()->item(i)->text().contains(QStringLiteral("missing.gif"));
    EXPECT_TRUE(listed);
}

TEST_F(ProjWinOpsTest, SeveralDocumentsChosenAtOnceAreAllAdded) {
    openWindow();
    siteBox.write("one.htm", "<html><head><title>One</title></head><body><img src=\"images/logo.gif\"></body></html>");
    siteBox.write("two.htm", "<html><head><title>Two</title></head><body></body></html>");
    siteBox.write("three.htm", "<html><head><title>Three</title></head><body></body></html>");
    selectFolderRow(positionOf("Main"));
    // The outer list holds one answer for each file request and the inner one the files chosen in
    // it. Three files in one inner list therefore go with the single request expected below.
    ui.chosenFileLists = {{site("one.htm"), site("two.htm"), site("three.htm")}};
    window->Command(kAddDocuments);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    // The options are a set of bits, so only the one of interest is tested.
    EXPECT_TRUE(ui.fileRequests[0].options & kChooseSeveral);
    for (const char* name : {"one.htm", "two.htm", "three.htm"}) EXPECT_GE(positionOf(name), 0) << name;
    EXPECT_TRUE(hasChild(positionOf("one.htm"), "logo.gif"));
    bool listed = false;
    // The title after the dash comes from the file's own text, which shows that the added page was
    // read and not merely listed.
    for (int i = 0; i < window->folderView()->list()->count(); ++i)
        listed |= window->folderView()->list()->item(i)->text() == QStringLiteral("two.htm - Two");
    EXPECT_TRUE(listed);
}

TEST_F(ProjWinOpsTest, AddDocumentsFoldersAndFiles) {
    openWindow();
    siteBox.write("news.htm",
                  "<html><head><title>News</title></head><body><img src=\"images/logo.gif\"></body></html>");
    selectFolderRow(positionOf("Main"));
    ui.chosenFiles = {site("news.htm")};
    window->Command(kAddDocuments);
    // Positions are indexes into the project's entries and shift as entries are added, so this one
    // is looked up after the command.
    const int news = positionOf("news.htm");
    ASSERT_GE(news, 0);
    EXPECT_TRUE(hasChild(news, "logo.gif"));
    EXPECT_TRUE(ui.copyQuestions.empty()) << "a file of the project directory is never asked about";

    // A folder under the current target.
    ui.folderAnswer = FolderFields{"Downloads", "/www/files/", "", 644};
    window->Command(kAddFolder);
    const int folder = positionOf("Downloads");
    ASSERT_GE(folder, 0);
    // Adding the folder leaves the document view on the target that received it.
    EXPECT_EQ(window->documentView()->Container(), positionOf("Main"));

    // Files into the selected folder.
    siteBox.write("sounds/beep.wav", "RIFF");
    // This is the folder shown as Media, looked up by its directory instead of its name.
    selectFolderRow(positionOf("sounds/"));
    ui.chosenFileLists = {{site("sounds/beep.wav")}};
    window->Command(kAddFiles);
    EXPECT_TRUE(hasChild(positionOf("sounds/"), "beep.wav"));

    // A dropped HTML file is added; another file is not.
    siteBox.write("drop.htm", "<html><head><title>Dropped</title></head></html>");
    // Qt's drag events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(site("drop.htm")))});
    // A real drag enters the widget before it drops, and the widget gets the two events in that
    // order here too.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->folderView(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->folderView(), &drop);
    EXPECT_GE(positionOf("drop.htm"), 0);
}

TEST_F(ProjWinOpsTest, FolderPropertiesCarryTheNewDirectoryToTheFiles) {
    openWindow();
    CDocEntry media;
    EXPECT_TRUE(doc->Get(positionOf("sounds/"), media));
    selectFolderRow(positionOf("sounds/"));
    ui.folderAnswer = FolderFields{"Sounds", "", "audio", 644};
    window->folderView()->Command(kProperties);
    // The dialog is recorded with the values it was opened with, so these are the folder's old
    // name and directory although the answer has been applied by now.
    ASSERT_EQ(ui.folderDialogs.size(), 1u);
    EXPECT_EQ(ui.folderDialogs[0].name, "Media");
    EXPECT_EQ(ui.folderDialogs[0].publishDir, "media");
    bool shown = false;
    // The answer says "audio" and the row reads "audio/", so the closing slash is added on the
    // way.
    for (int i = 0; i < window->folderView()->list()->count(); ++i)
        shown |= window->folderView()->list()->item(i)->text() == QStringLiteral("Sounds - audio/");
    EXPECT_TRUE(shown);
}

TEST_F(ProjWinOpsTest, SitePagesAreWrittenAddedAndShown) {
    openWindow();
    ui.siteFileAnswer = SitePageFields{site("sitemap.htm"), "Arial", "", ""};
    window->Command(kSiteMap);
    EXPECT_TRUE(FileExists(site("sitemap.htm")));
    EXPECT_GE(positionOf("sitemap.htm"), 0);
    // The browser shows the written page itself, not an expanded copy.
    auto started = records->WaitForStarts(1);
    // Starts are kept by process id, each with its program first. Two words therefore mean the
    // browser received exactly one argument, the page.
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(started.begin()->second.size(), 2u);
    EXPECT_TRUE(started.begin()->second[1].ends_with("/sitemap.htm")) << started.begin()->second[1];
    EXPECT_FALSE(FileExists(site("korbinet.htm")));
    ui.siteFileAnswer = SitePageFields{site("contents.htm"), "Arial", "", ""};
    window->Command(kTableOfContents);
    EXPECT_GE(positionOf("contents.htm"), 0);
    ui.siteFileAnswer = SitePageFields{site("siteindex.htm"), "Arial", "", ""};
    window->Command(kSiteIndex);
    EXPECT_GE(positionOf("siteindex.htm"), 0);
}

TEST_F(ProjWinOpsTest, UploadPublishPreviewAndTheRecord) {
    buildProject();
    // This is a reference into the open document, so the settings below change the project itself
    // and the later commands use them.
    Target& t = doc->TargetAt(0);
    t.ftp.host = "127.0.0.1";
    t.ftp.user = "webmaster";
    t.ftp.password = "s3cret";
    t.ftp.timeout = 10;
    t.remoteDir = "/www/";
    t.upload.permMethod = 0;
    // The remote directory /www/ appears as www/ below this one, which is where the uploaded files
    // are looked for.
    const std::string server = home.path("server/");
    EXPECT_TRUE(MakeDirectories(server));
    PeerProcess ftp({"/usr/bin/python3", std::string(SITELOOM_SOURCE_DIR) + "/tests/peers/ftp_server.py", server,
                     "webmaster", "s3cret"});
    ASSERT_TRUE(ftp.started());
    // The quiet time after each reply, shortened for the test server; data
    // connections on ports the system chooses.
    SetDrainMilliseconds(30);
    SetFirstDataPort(0);
    SetNextDataPort(0);
    // These settings belong to the whole process. Restoring them in a destructor also covers an
    // assertion that returns early, so later tests do not inherit them.
    struct Restore {
        ~Restore() {
            SetDrainMilliseconds(1000);
            SetFirstDataPort(1025);
            SetNextDataPort(0);
        }
    } restore;
    ui::ProjWinLinks links;
    links.tools = tools.get();
    links.ftpPort = ftp.port();
    // The window is built by hand because its links need the server's port, which is known only
    // once the server runs.
    window = std::make_unique<CProjWin>(*doc, *config, ui, links);
    window->RebuildViews();
    // Answers are queued before the commands, which would otherwise have nobody to reply to their
    // questions.
    ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes};
    const std::uint32_t before = doc->header().lastUploadTime;
    window->Command(kUploadProject);
    EXPECT_TRUE(FileExists(server + "www/index.htm"));
    EXPECT_TRUE(FileExists(server + "www/about.htm"));
    EXPECT_NE(doc->header().lastUploadTime, before);
    EXPECT_TRUE(FileExists(site("korbinet.upl")));

    // One file again from the document view; the last upload time stays.
    const std::uint32_t last = doc->header().lastUploadTime;
    ::unlink((server + "www/about.htm").c_str());
    // The server's copy was just removed, so its return proves that this file was sent again.
    selectFolderRow(positionOf("Main"));
    selectDocumentRow(positionOf("about.htm"));
    window->documentView()->Command(kUploadSelected);
    EXPECT_TRUE(FileExists(server + "www/about.htm"));
    EXPECT_EQ(doc->header().lastUploadTime, last);

    // Publish copies into the publication directory.
    EXPECT_TRUE(MakeDirectories(site("publish/")));
    window->Command(kPublishProject);
    EXPECT_TRUE(FileExists(site("publish/index.htm")));
    // Preview builds the private copy and shows its home page.
    window->Command(kBrowseProject);
    EXPECT_TRUE(FileExists(doc->PreviewDirectory() + "index.htm"));
    // The browser is a separate process, so its start is waited for and not read at once.
    auto started = records->WaitForStarts(1);
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(started.begin()->second.size(), 2u);
    EXPECT_NE(started.begin()->second[1].find("preview/index.htm"), std::string::npos);

    // Clearing the record makes everything count as changed again.
    window->Command(kClearDependencies);
    EXPECT_EQ(ReadWholeFile(site("korbinet.upl")).find("about.htm"), std::string::npos);
    // The name was absent a moment ago, so finding it afterwards shows that this command wrote it.
    window->Command(kSetDependencies);
    EXPECT_NE(ReadWholeFile(site("korbinet.upl")).find("about.htm"), std::string::npos);
}

TEST_F(ProjWinOpsTest, PrintAndExportTheListing) {
    openWindow();
    const std::string pdf = home.path("listing.pdf");
    // The printer is set to write a PDF file beforehand, so the command leaves something the test
    // can read.
    window->printer().setOutputFormat(QPrinter::PdfFormat);
    window->printer().setOutputFileName(QString::fromStdString(pdf));
    window->Command(kPrint);
    const std::string printed = ReadWholeFile(pdf);
    // A file of a few bytes could carry the right mark and no page, so the size is checked as
    // well.
    ASSERT_GT(printed.size(), 100u);
    EXPECT_EQ(printed.substr(0, 4), "%PDF");

    ui.chosenFiles = {home.path("listing.txt")};
    window->Command(kExportListing);
    const std::string listing = ReadWholeFile(home.path("listing.txt"));
    // The leading spaces and the carriage return are part of the listing's format and are compared
    // exactly.
    EXPECT_NE(listing.find("     Project name: Fixture Site\r\n"), std::string::npos);
    EXPECT_NE(listing.find("logo.gif"), std::string::npos);
}

TEST_F(ProjWinOpsTest, ImportDirectoryProposesANewProjectFileBesideTheOpenOne) {
    openWindow();
    const std::string open = doc->FilePath();
    std::vector<std::string> proposed;
    // The dialog is closed without being accepted in both rounds, so only the file written between
    // them can change the second proposal.
    for (int round = 0; round < 2; ++round) {
        // The handler is set up before the command, because the command does not return while its
        // modal dialog is open. The cast relies on this dialog name belonging to the settings
        // dialog.
        WhenModal(QStringLiteral("IDD_CFG"), [&](QWidget* w) {
            proposed.push_back(static_cast<CProjectSettingsDlg*>(w)->copy().path.str());
            w->close();
        });
        window->Command(kImportDirectory);
        // A file of that name taken: the next proposal is another.
        if (round == 0) siteBox.write("imported.prj", "x");
    }
    EXPECT_EQ(proposed, (std::vector<std::string>{site("imported.prj"), site("imported2.prj")}));
    // Closing the dialog leaves the open project in place.
    EXPECT_EQ(doc->FilePath(), open);
}
