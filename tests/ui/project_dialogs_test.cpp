/*
 * Opens the project, target and entry dialogs and checks the values they hand back, the messages
 * they raise and the texts they build. In the project navigator each page fills one section of the
 * dialog's copy, and the navigator's OK refuses to close until the required sections are complete,
 * taking them in a fixed order. Handlers for modal dialogs are registered before the call that
 * opens them, because that call returns when the dialog has closed. Log messages go to a fake user
 * interface, where the tests count and compare them. The last tests print a listing to a PDF and
 * repeat some dialogs through the desktop services.
 */
#include "app/cconfig.h"
#include "base/clog.h"
#include "base/paths.h"
#include "project/cdoc.h"
#include "ui/dialogs/entry_props.h"
#include "ui/dialogs/print_listing.h"
#include "ui/dialogs/project_stats.h"
#include "ui/dialogs/site_file_dlg.h"
#include "ui/dialogs/small_dialogs.h"
#include "ui/prefs/project_pages.h"
#include "ui/prefs/project_settings.h"
#include "ui/kit/qt_ui_services.h"
#include "support/fake_ui.h"
#include "support/sandbox.h"
#include "ui_support.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>

#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// The log reports through the fake interface, so message boxes are recorded and do not stop the
// run. The fake and the sandbox are declared before the log that uses them, and so outlive it.
struct Fixture {
    Sandbox dir;
    HomeScope home{std::string(SITELOOM_SOURCE_DIR) + "/data/"};
    CConfig config{dir.dir()};
    FakeUi fake;
    CLog log{kProductName, dir.path("korbinet.log")};
    Fixture() {
        log.SetUi(&fake);
        InstallLog(&log);
    }
    // Clears the installed log while the member is still alive; the members are destroyed after
    // this body.
    ~Fixture() { InstallLog(nullptr); }
    // Gives an empty string when no message has come, so a comparison fails cleanly and does not
    // read the end of an empty list.
    std::string lastBox() const { return fake.messages.empty() ? std::string() : fake.messages.back().text; }
};

QWidget* child(QWidget* w, int number) { return w->findChild<QWidget*>(QString::number(number)); }
QLineEdit* edit(QWidget* w, int number) { return w->findChild<QLineEdit*>(QString::number(number)); }
void click(QWidget* w, int number) { ClickChild(w, QString::number(number)); }

// The full text has its own line breaks and is compared exactly. The section name is the one part
// that varies, and it shows which section the navigator found incomplete.
std::string requiredMessage(const char* section) {
    return std::string("You have left one or more required fields blank in the\n") + section +
        " section of the project dialog (required fields\nare those that are marked with an asterisk). Your "
        "project\ncannot be saved until all of the required fields have been\ncompleted.";
}

}  // namespace

// A typed project name is completed in three ways: a missing ending is added, another ending is
// replaced, and a missing directory becomes the current one. The page must apply the same rule at
// OK.
TEST(ProjectSettings, BareFileNameGoesIntoTheCurrentDirectoryAsPrj) {
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // Adds the closing slash that getcwd leaves off, so that file names can be appended directly.
    const std::string here = DirectoryEnding(cwd);
    // An ending of prj in any case is kept as typed. Otherwise the part after the last dot is
    // replaced, so My.Site becomes My.prj and not My.Site.prj.
    struct Case {
        std::string typed, completed;
    } cases[] = {
        {"site", here + "site.prj"},
        {"site.htm", here + "site.prj"},
        {"Site.PRJ", here + "Site.PRJ"},
        {"/srv/web/My.Site", "/srv/web/My.prj"},
        {"/srv/web/site.prj", "/srv/web/site.prj"},
    };
    for (const Case& c : cases) EXPECT_EQ(CompleteProjectFileName(c.typed), c.completed) << c.typed;

    Fixture f;
    ProjectSettings settings;
    CProjectNamePage page(nullptr, settings, f.dir.dir());
    page.show();
    // OK needs both the name and the file: it stays off after the first field alone and comes on
    // with the second.
    EXPECT_FALSE(page.okButton()->isEnabled());
    edit(&page, 100)->setText(QStringLiteral("My site"));
    EXPECT_FALSE(page.okButton()->isEnabled());
    edit(&page, 101)->setText(QStringLiteral("mysite"));
    EXPECT_TRUE(page.okButton()->isEnabled());
    SaveScreenshot(&page, "project_newproject");
    click(&page, 1);
    EXPECT_EQ(settings.name.str(), "My site");
    // The path is completed against the current directory of the process, although the page was
    // given the sandbox directory.
    EXPECT_EQ(settings.path.str(), here + "mysite.prj");
}

TEST(ProjectSettings, ImportPagesFillTheImportSource) {
    Fixture f;
    ProjectSettings settings;
    // The mode decides what the page asks for: with an import, OK also waits for the source in
    // field 103.
    settings.mode = ProjectSettings::kDirectoryImport;
    CProjectNamePage page(nullptr, settings, f.dir.dir());
    page.show();
    edit(&page, 100)->setText(QStringLiteral("Imported"));
    edit(&page, 101)->setText(QString::fromStdString(f.dir.path("imp")));
    EXPECT_FALSE(page.okButton()->isEnabled());
    edit(&page, 103)->setText(QStringLiteral("/var/www"));
    EXPECT_TRUE(page.okButton()->isEnabled());
    SaveScreenshot(&page, "project_importdir");
    click(&page, 1);
    // The directory comes back with a closing slash although none was typed.
    EXPECT_EQ(ImportDirectoryOf(settings), "/var/www/");
    EXPECT_EQ(settings.path.str(), f.dir.path("imp.prj"));

    ProjectSettings site;
    site.mode = ProjectSettings::kSiteImport;
    CProjectNamePage sitePage(nullptr, site, f.dir.dir());
    sitePage.show();
    edit(&sitePage, 100)->setText(QStringLiteral("Remote"));
    edit(&sitePage, 101)->setText(QString::fromStdString(f.dir.path("remote.prj")));
    edit(&sitePage, 103)->setText(QStringLiteral("http://127.0.0.1:8080/index.html"));
    SaveScreenshot(&sitePage, "project_importsite");
    click(&sitePage, 1);
    EXPECT_EQ(ImportUrlOf(site), "http://127.0.0.1:8080/index.html");
    // A project holds one kind of source: for a site import the directory is empty and the address
    // is filled.
    EXPECT_EQ(ImportDirectoryOf(site), "");
}

// Fills the required sections one after another. After each step the navigator's OK must name the
// next incomplete one: Project, then HomePage, then Telnet.
TEST(ProjectSettings, RequiredSectionsInTheirOrder) {
    Fixture f;
    ProjectSettings settings;
    CProjectSettingsDlg dialog(nullptr, f.config, settings, f.dir.dir());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New project"));
    dialog.show();
    SaveScreenshot(&dialog, "project_navigator");
    dialog.Command(1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(f.lastBox(), requiredMessage("Project"));

    // Written straight into the copy to stand for a completed project page, so the next OK gets
    // past the first section.
    dialog.copy().name = "Site";
    dialog.copy().path = f.dir.path("site.prj");
    dialog.Command(1);
    EXPECT_EQ(f.lastBox(), requiredMessage("HomePage"));

    // The home page page presets the names; OK there fills the section.
    WhenModal(QStringLiteral("IDD_HOMEPAGE"), [](QWidget* page) {
        EXPECT_EQ(edit(page, 101)->text(), QStringLiteral("index.htm"));
        EXPECT_EQ(edit(page, 100)->text(), QStringLiteral("index.html"));
        SaveScreenshot(page, "project_homepage");
        click(page, 1);
    });
    dialog.Command(101);
    EXPECT_EQ(dialog.copy().target.homePageLocal.str(), "index.htm");
    // No publication directory was typed; the one stored is publish/ beside the project file.
    EXPECT_EQ(dialog.copy().target.publishDir.str(), f.dir.path("publish/"));

    // Telnet as the permission method wants a Telnet host.
    WhenModal(QStringLiteral("IDD_UPLOAD"), [](QWidget* page) {
        click(page, 101);
        click(page, 1);
    });
    dialog.Command(103);
    EXPECT_EQ(dialog.copy().target.upload.permMethod, 1);
    // The count before OK proves that a new message appears, since the last one could otherwise be
    // left from an earlier step.
    const std::size_t before = f.fake.messages.size();
    dialog.Command(1);
    ASSERT_EQ(f.fake.messages.size(), before + 1);
    EXPECT_EQ(f.lastBox(), requiredMessage("Telnet"));
    EXPECT_EQ(f.fake.messages.back().icon, MessageIcon::Exclamation);

    // The Telnet page's OK waits for host, prompt and time-out.
    WhenModal(QStringLiteral("IDD_TELNET"), [](QWidget* page) {
        auto* ok = child(page, 1);
        EXPECT_FALSE(ok->isEnabled());
        edit(page, 100)->setText(QStringLiteral("shell.example"));
        // The host alone is enough here because the prompt and the time-out are preset. Clearing
        // the prompt below turns OK off again.
        EXPECT_TRUE(ok->isEnabled());
        edit(page, 150)->clear();
        EXPECT_FALSE(ok->isEnabled());
        edit(page, 150)->setText(QStringLiteral("$"));
        SaveScreenshot(page, "project_telnet");
        click(page, 1);
    });
    dialog.Command(105);
    // With the Telnet host given nothing is missing any more, so the same command that was refused
    // three times now accepts.
    dialog.Command(1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Each case fills the page so that OK must refuse it, then checks how the refusal is reported and
// that the target is unchanged. A valid page follows at the end.
TEST(ProjectSettings, HomePageMessages) {
    Fixture f;
    struct Case {
        const char* remote;
        const char* publish;
        const char* url;
        // The kind selects the checks in the loop: 18 expects a message box, 2 expects a line in
        // the log and no box.
        int kind;
        const char* text;
    } cases[] = {
        {"", "", "", 18,
         "In order to publish this target you must\nspecify either the home directory\non the server or the "
         "publication\ndirectory on this PC."},
        {"/htdocs", "", "", 18,
         "In order to publish this target to a\n server you must specify the URL\nand home page name on the\nserver "
         "in addition to the home directory\non the server."},
        {"", "PROJECT", "", 2,
         "The publication directory cannot be the same\nas the project directory; please\nselect another directory."},
    };
    // Ends in a slash and is spelled Site, while the third case types SITE without one. The
    // comparison has to see through both differences.
    const std::string projectDir = f.dir.path("Site/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Target target;
        CHomePagePage page(nullptr, target, projectDir);
        page.show();
        edit(&page, 103)->setText(QString::fromLatin1(c.remote));
        // PROJECT is replaced here because the sandbox path is known only at run time.
        const std::string publish = std::string(c.publish) == "PROJECT" ? f.dir.path("SITE") : c.publish;
        edit(&page, 105)->setText(QString::fromStdString(publish));
        edit(&page, 104)->setText(QString::fromLatin1(c.url));
        // Empties the record so that the count of one below belongs to this case alone.
        f.fake.messages.clear();
        click(&page, 1);
        EXPECT_TRUE(page.isVisible());
        if (c.kind == 18) {
            ASSERT_EQ(f.fake.messages.size(), 1u);
            EXPECT_EQ(f.lastBox(), c.text);
            EXPECT_EQ(f.fake.messages.back().icon, MessageIcon::Exclamation);
        } else {
            // A warning goes to the log only; the field is emptied for another choice.
            EXPECT_TRUE(f.fake.messages.empty());
            EXPECT_NE(ReadWholeFile(f.dir.path("korbinet.log")).find("The publication directory cannot be the same"),
                      std::string::npos);
            EXPECT_TRUE(edit(&page, 105)->text().isEmpty());
            // Keyboard focus can be checked only while the window is active, which a test run
            // cannot count on, so an inactive page passes too.
            EXPECT_TRUE(edit(&page, 105)->hasFocus() || !page.isActiveWindow());
        }
        // A refused OK stores nothing, not even the home page name the page has preset.
        EXPECT_TRUE(target.homePageLocal.empty());
    }
    Target target;
    CHomePagePage page(nullptr, target, projectDir);
    page.show();
    edit(&page, 103)->setText(QStringLiteral("/htdocs"));
    edit(&page, 104)->setText(QStringLiteral("http://127.0.0.1/"));
    // A full path is entered for the home page; the target keeps the file name alone, Start.htm.
    edit(&page, 101)->setText(QString::fromStdString(f.dir.path("pages/Start.htm")));
    click(&page, 1);
    EXPECT_EQ(page.result(), QDialog::Accepted);
    EXPECT_EQ(target.remoteDir.str(), "/htdocs/");
    // The publication field was left alone, so the default is taken: publish/ inside the project
    // directory.
    EXPECT_EQ(target.publishDir.str(), projectDir + "publish/");
    EXPECT_EQ(target.homePageLocal.str(), "Start.htm");
}

// In target mode the same navigator edits a single target. Each page changes its own part of the
// copy, and the checks at the end show that the parts do not overwrite one another.
TEST(ProjectSettings, TargetPropertiesAndCgiBin) {
    Fixture f;
    ProjectSettings settings;
    settings.mode = ProjectSettings::kTargetProperties;
    settings.name = "Site";
    settings.path = f.dir.path("site.prj");
    settings.target.homePageLocal = "index.htm";
    settings.target.name = "Main";
    CProjectSettingsDlg dialog(nullptr, f.config, settings, f.dir.dir());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Target properties"));
    dialog.show();
    WhenModal(QStringLiteral("IDD_EDITTARGET"), [](QWidget* page) {
        edit(page, 100)->clear();
        // A target must have a name, so OK goes off when the field is cleared.
        EXPECT_FALSE(child(page, 1)->isEnabled());
        edit(page, 100)->setText(QStringLiteral("Mirror"));
        SaveScreenshot(page, "project_edittarget");
        click(page, 1);
    });
    dialog.Command(100);
    WhenModal(QStringLiteral("IDD_CGIBIN"), [](QWidget* page) {
        edit(page, 100)->setText(QStringLiteral("/cgi-bin"));
        // Chooses the map type, which arrives in the target as kMapCern.
        click(page, 102);
        SaveScreenshot(page, "project_cgibin");
        click(page, 1);
    });
    dialog.Command(102);
    // The FTP page offers the configuration's setups and copies one whole.
    f.config.values().ftpSetups.resize(2);
    // The setups are added after the navigator was built, and the page still offers them, so it
    // reads the configuration when it opens.
    f.config.values().ftpSetups[1].name = "Hosting";
    f.config.values().ftpSetups[1].host = "127.0.0.1";
    f.config.values().ftpSetups[1].timeout = 77;
    WhenModal(QStringLiteral("IDD_FTP"), [](QWidget* page) {
        auto* combo = page->findChild<QComboBox*>(QStringLiteral("106"));
        ASSERT_EQ(combo->count(), 2);
        combo->setCurrentIndex(1);
        // setCurrentIndex alone does not send activated, and that signal is what makes the page
        // load the chosen setup.
        emit combo->activated(1);
        EXPECT_EQ(edit(page, 100)->text(), QStringLiteral("127.0.0.1"));
        SaveScreenshot(page, "project_ftp");
        click(page, 1);
    });
    dialog.Command(104);
    dialog.Command(1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.copy().target.name.str(), "Mirror");
    EXPECT_EQ(dialog.copy().target.cgiDir.str(), "/cgi-bin/");
    EXPECT_EQ(dialog.copy().target.mapType, kMapCern);
    EXPECT_EQ(dialog.copy().target.ftp.name.str(), "Hosting");
    EXPECT_EQ(dialog.copy().target.ftp.timeout, 77);
}

// OK on an untouched dialog must not alter the folder. A changed name is then completed with its
// slash, and one of the two directories is enough.
TEST(EntryDialogs, FolderPropertiesUnchangedStayAsTheyWere) {
    CDocEntry folder;
    folder.kind = kKindFolder;
    EXPECT_TRUE(folder.SetName("Pictures"));
    EXPECT_TRUE(folder.SetServerName("/htdocs/pics/"));
    EXPECT_TRUE(folder.SetPublishName("/srv/pub/pics/"));
    folder.permissions = 755;
    CDocEntry before = folder;
    WhenModal(QStringLiteral("IDD_FOLDPROP"), [](QWidget* box) {
        SaveScreenshot(box, "entry_folder");
        click(box, 1);
    });
    ASSERT_TRUE(EditFolderProperties(nullptr, folder));
    EXPECT_EQ(folder.name(), before.name());
    EXPECT_EQ(folder.serverName(), before.serverName());
    EXPECT_EQ(folder.publishName(), before.publishName());
    // No path was set on this folder, and path() answers with its server name.
    EXPECT_EQ(folder.path(), "/htdocs/pics/");

    WhenModal(QStringLiteral("IDD_FOLDPROP"), [](QWidget* box) {
        edit(box, 101)->clear();
        edit(box, 102)->clear();
        // With both directories blank the folder leads nowhere and OK is off; the server directory
        // alone turns it on again.
        EXPECT_FALSE(child(box, 1)->isEnabled());
        edit(box, 101)->setText(QStringLiteral("/htdocs/images"));
        EXPECT_TRUE(child(box, 1)->isEnabled());
        click(box, 1);
    });
    ASSERT_TRUE(EditFolderProperties(nullptr, folder));
    EXPECT_EQ(folder.serverName(), "/htdocs/images/");
    // An empty directory stays empty: the closing slash is added to a name, not to nothing.
    EXPECT_EQ(folder.publishName(), "");
}

TEST(EntryDialogs, FilePropertiesDatesStepByTheHour) {
    // The clock is set 25 minutes past the hour, so a dialog that forgot to round down to the full
    // hour would fail.
    const std::time_t now = FullHour(std::time(nullptr)) + 25 * 60;
    CDocEntry file;
    file.kind = kKindImage;
    EXPECT_TRUE(file.SetServerName("/htdocs/a.gif"));
    file.permissions = 644;
    int asked = 0;
    // The callback counts how often the dialog asks and answers yes. The fixed clock after it
    // keeps the hour from changing while the test runs.
    CFilePropDlg dialog(
        nullptr, file,
        [&](const CDocEntry&) {
            ++asked;
            return true;
        },
        [now] { return now; });
    dialog.show();
    EXPECT_TRUE(edit(&dialog, 109)->text().isEmpty());
    click(&dialog, 107);
    // Turning the date on starts it at the current full hour, not at the exact time.
    EXPECT_EQ(dialog.notBefore(), FullHour(now));
    EXPECT_EQ(edit(&dialog, 109)->text().toStdString(), DateStepText(FullHour(now)));
    EXPECT_EQ(edit(&dialog, 109)->text().size(), 16);
    auto* bar = dialog.findChild<QScrollBar*>(QStringLiteral("108"));
    // The arrows as a person clicks them: the upper one goes on, the lower one back.
    const QPoint up(bar->width() / 2, 2), down(bar->width() / 2, bar->height() - 3);
    QTest::mouseClick(bar, Qt::LeftButton, {}, up);
    QTest::mouseClick(bar, Qt::LeftButton, {}, up);
    // Two clicks of one hour each: 2 times 3600 is 7200 seconds.
    EXPECT_EQ(dialog.notBefore(), FullHour(now) + 7200);
    QTest::mouseClick(bar, Qt::LeftButton, {}, down);
    EXPECT_EQ(dialog.notBefore(), FullHour(now) + 3600);
    // From one hour ahead, the first click reaches the current hour and the other four must have
    // no effect.
    for (int i = 0; i < 5; ++i) QTest::mouseClick(bar, Qt::LeftButton, {}, down);
    EXPECT_EQ(dialog.notBefore(), FullHour(now));  // never before the current hour
    QTest::mouseClick(bar, Qt::LeftButton, {}, up);
    SaveScreenshot(&dialog, "entry_file");
    click(&dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(file.notBeforeOn);
    EXPECT_FALSE(file.notAfterOn);
    // The last click before OK moved the date from the current hour to one hour later, and that
    // value is stored.
    EXPECT_EQ(file.notBefore, FullHour(now) + 3600);
    EXPECT_EQ(file.publishMode, kPublishByDependencies);
    EXPECT_TRUE(file.needsPublish);
    // Asked once in all, so stepping the date does not put the question again.
    EXPECT_EQ(asked, 1);

    struct Case {
        int button;
        int mode;
        bool needs;
    } modes[] = {{105, kPublishAlways, true}, {106, kPublishNever, false}};
    // Both passes edit the same entry. The second starts with needsPublish true from the first, so
    // false shows that the choice really clears it.
    for (const Case& c : modes) {
        CFilePropDlg d(nullptr, file, nullptr);
        d.show();
        click(&d, c.button);
        click(&d, 1);
        EXPECT_EQ(file.publishMode, c.mode);
        EXPECT_EQ(file.needsPublish, c.needs);
    }
    // Without names OK stays disabled.
    CFilePropDlg empty(nullptr, file, nullptr);
    empty.show();
    edit(&empty, 101)->clear();
    edit(&empty, 102)->clear();
    EXPECT_FALSE(child(&empty, 1)->isEnabled());
}

// Checks the time texts by themselves, then the same figures in the dialog, where editing hours
// and minutes changes the project's total.
TEST(EntryDialogs, StatisticsShowTimesAndSizes) {
    // 7384 is 2 times 3600, plus 3 times 60, plus 4. Above 99 hours the field grows, so 360000
    // gives 100 and does not wrap.
    EXPECT_EQ(ElapsedText(7384), "02:03:04");
    EXPECT_EQ(ElapsedText(0), "00:00:00");
    EXPECT_EQ(ElapsedText(360000), "100:00:00");
    // 3700 seconds are one hour and 100 seconds; the 40 seconds past the full minute are dropped.
    // Below an hour the hours are left out.
    EXPECT_EQ(TimeInUseText(3700), "1 hours, 01 minutes");
    EXPECT_EQ(TimeInUseText(0), "00 minutes");
    EXPECT_EQ(TimeInUseText(59 * 60), "59 minutes");

    Fixture f;
    // A file of 7384 * 1800 bytes takes 02:03:04 at 14.4k (a sparse file).
    const std::string big = f.dir.path("big.gif");
    {
        int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // 14400 bits a second are 1800 bytes a second, so this length takes exactly 7384 seconds.
        // Extending the file writes no data, which keeps 13 million bytes cheap.
        ASSERT_EQ(::ftruncate(fd, 7384L * 1800), 0);
        ::close(fd);
    }
    CDoc doc(f.config, f.fake);
    ProjectSettings settings;
    settings.name = "Stats";
    settings.path = f.dir.path("stats.prj");
    doc.NewProject(settings);
    CDocEntry e;
    e.kind = kKindImage;
    e.level = 1;
    EXPECT_TRUE(e.SetPath(big));
    ASSERT_GE(doc.Insert(-1, e), 0);
    // 7500 seconds, which the dialog has to split into its two fields as 2 and 05.
    doc.header().totalTimeInUse = 2 * 3600 + 5 * 60;
    const ProjectTotals totals = CountProjectFiles(doc);
    EXPECT_EQ(totals.bytes, 7384LL * 1800);
    WhenModal(QStringLiteral("IDD_PROJECTSTATS"), [](QWidget* box) {
        EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("110"))->text(), QStringLiteral("02:03:04"));
        EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("105"))->text(), QStringLiteral("<Never>"));
        EXPECT_EQ(edit(box, 108)->text(), QStringLiteral("2"));
        EXPECT_EQ(edit(box, 109)->text(), QStringLiteral("05"));
        edit(box, 108)->setText(QStringLiteral("3"));
        edit(box, 109)->setText(QStringLiteral("30"));
        SaveScreenshot(box, "project_statistics");
        click(box, 1);
    });
    ASSERT_TRUE(ShowProjectStatistics(nullptr, doc));
    // The fields are joined again at OK: 3 hours and 30 minutes make 12600 seconds.
    EXPECT_EQ(doc.header().totalTimeInUse, 3 * 3600 + 30 * 60);
}

TEST(SmallDialogs, AskCopyCleanProjectPropertiesAndSiteFile) {
    WhenModal(QStringLiteral("IDD_ASKCOPY"), [](QWidget* box) {
        EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("100"))->text(),
                  QStringLiteral("Copy /tmp/pic.gif to project directory?"));
        // The policy passed in picks the button checked at first: 0 is 101, and the buttons 102
        // and 103 return 1 and 2.
        EXPECT_TRUE(box->findChild<QAbstractButton*>(QStringLiteral("101"))->isChecked());
        click(box, 102);
        SaveScreenshot(box, "dialog_askcopy");
        click(box, 6);
    });
    AskCopyAnswer a = AskCopyToProject(nullptr, "/tmp/pic.gif", 0);
    EXPECT_TRUE(a.copy);
    EXPECT_EQ(a.policy, 1);
    WhenModal(QStringLiteral("IDD_ASKCOPY"), [](QWidget* box) {
        click(box, 103);
        click(box, 7);
    });
    a = AskCopyToProject(nullptr, "/tmp/pic.gif", 1);
    EXPECT_FALSE(a.copy);
    // The chosen policy comes back even when the answer is No, so a caller can keep it for the
    // next file.
    EXPECT_EQ(a.policy, 2);

    std::vector<std::string> selected;
    bool backup = false;
    WhenModal(QStringLiteral("IDD_CLEAN"), [](QWidget* box) {
        auto* list = box->findChild<QListWidget*>(QStringLiteral("100"));
        // Every file starts selected, so the user takes out what should stay. Removing the middle
        // one leaves the other two in their order.
        EXPECT_EQ(list->selectedItems().size(), 3);
        list->item(1)->setSelected(false);
        click(box, 101);
        SaveScreenshot(box, "dialog_clean");
        click(box, 1);
    });
    ASSERT_TRUE(ChooseFilesToClean(nullptr, {"a.htm", "b.gif", "c.txt"}, selected, backup));
    EXPECT_EQ(selected, (std::vector<std::string>{"a.htm", "c.txt"}));
    EXPECT_TRUE(backup);

    ProjectHeader header;
    header.name = "Old";
    WhenModal(QStringLiteral("IDD_PROJPROP"), [](QWidget* box) {
        edit(box, 100)->clear();
        EXPECT_FALSE(child(box, 1)->isEnabled());
        edit(box, 100)->setText(QStringLiteral("New name"));
        SaveScreenshot(box, "dialog_projprop");
        click(box, 1);
    });
    ASSERT_TRUE(EditProjectProperties(nullptr, header));
    EXPECT_EQ(header.name.str(), "New name");

    // Written with capital digits but read in either case. A text without the # or with too few
    // digits gives black.
    EXPECT_EQ(ColourText(QColor(255, 0, 16)), "#FF0010");
    EXPECT_EQ(ColourOfText("#ff0010"), QColor(255, 0, 16));
    EXPECT_EQ(ColourOfText("ff0010"), QColor(0, 0, 0));
    EXPECT_EQ(ColourOfText("#ff00"), QColor(0, 0, 0));
    SiteFileSettings site{"/srv/site/siteindx.htm", "Arial", "3", "#000080"};
    WhenModal(QStringLiteral("IDD_SITEFILE"), [](QWidget* box) {
        auto* size = box->findChild<QComboBox*>(QStringLiteral("105"));
        // As many entries as there are whole numbers from 7 down to -7.
        EXPECT_EQ(size->count(), 15);
        EXPECT_EQ(size->itemText(0), QStringLiteral("7"));
        EXPECT_EQ(size->itemText(14), QStringLiteral("-7"));
        EXPECT_EQ(size->currentText(), QStringLiteral("3"));
        size->setCurrentIndex(size->findText(QStringLiteral("-2")));
        edit(box, 102)->setText(QStringLiteral("Arial,Helvetica"));
        SaveScreenshot(box, "dialog_sitefile");
        click(box, 1);
    });
    ASSERT_TRUE(SiteFileDialog(nullptr, site));
    EXPECT_EQ(site.size, "-2");
    EXPECT_EQ(site.face, "Arial,Helvetica");
    // The colour was not touched in the dialog and must survive OK.
    EXPECT_EQ(site.colour, "#000080");
    WhenModal(QStringLiteral("IDD_SITEFILE"), [](QWidget* box) {
        edit(box, 100)->setText(QStringLiteral("/elsewhere.htm"));
        click(box, 2);
    });
    // Cancel returns false and leaves the caller's record alone, although the file field had been
    // edited.
    EXPECT_FALSE(SiteFileDialog(nullptr, site));
    EXPECT_EQ(site.file, "/srv/site/siteindx.htm");
}

// Prints a project of more than one page to a PDF, turns it back into text with an outside tool
// and searches that text.
TEST(PrintListing, PdfHoldsTheHeaderAndOneLinePerFile) {
    // execute gives a negative result when the program cannot be started, so the test is skipped
    // where the tool is not installed.
    if (QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}) < 0) GTEST_SKIP() << "pdftotext missing";
    Fixture f;
    CDoc doc(f.config, f.fake);
    ProjectSettings settings;
    settings.name = "Printed site";
    settings.path = f.dir.path("printed.prj");
    settings.target.siteUrl = "http://127.0.0.1/";
    settings.target.remoteDir = "/htdocs/";
    settings.target.homePageLocal = "index.htm";
    doc.NewProject(settings);
    doc.header().totalTimeInUse = 3700;
    const int files = 130;  // more than a page
    for (int i = 0; i < files; ++i) {
        char name[32];
        // Three digits keep the names equally long, so no name is part of another and the search
        // at the end cannot count one file for another.
        std::snprintf(name, sizeof name, "page%03d.htm", i);
        CDocEntry e;
        e.kind = kKindDocument;
        e.level = 1;
        // Each file gets its own size, ten bytes more than the one before: number 124 has 1245
        // bytes, and 1245 divided by 1024 prints as 1.2K.
        EXPECT_TRUE(e.SetPath(f.dir.write(name, std::string(static_cast<std::size_t>(i) * 10 + 5, 'x'))));
        EXPECT_TRUE(e.SetName(name));
        ASSERT_GE(doc.Insert(-1, e), 0);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(f.dir.path("listing.pdf")));
    // The printer is prepared by the test and writes to a file.
    ASSERT_EQ(PrintListing(nullptr, doc, f.fake, &printer), 1);
    // The layout option keeps the columns of a line together in the text.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftotext"),
                                {QStringLiteral("-layout"), QString::fromStdString(f.dir.path("listing.pdf")),
                                 QString::fromStdString(f.dir.path("listing.txt"))}),
              0);
    const std::string text = ReadWholeFile(f.dir.path("listing.txt"));
    EXPECT_NE(text.find("Project name: Printed site"), std::string::npos);
    EXPECT_NE(text.find("Project file: " + f.dir.path("printed.prj")), std::string::npos);
    EXPECT_NE(text.find("Project URL: http://127.0.0.1/"), std::string::npos);
    EXPECT_NE(text.find("Host directory: /htdocs/"), std::string::npos);
    EXPECT_NE(text.find("Home page: index.htm"), std::string::npos);
    EXPECT_NE(text.find("Project time: 1 hours, 01 minutes"), std::string::npos);
    EXPECT_NE(text.find("page000.htm"), std::string::npos);
    EXPECT_NE(text.find("page129.htm"), std::string::npos);
    EXPECT_NE(text.find("1.2K"), std::string::npos);  // page124.htm holds 1245 bytes
    EXPECT_NE(text.find("printed.prj - Page 2"), std::string::npos);
    // Page numbers start with the second page; the first has none.
    EXPECT_EQ(text.find("printed.prj - Page 1"), std::string::npos);
    // Every file once.
    for (int i = 0; i < files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "page%03d.htm", i);
        const auto first = text.find(name);
        ASSERT_NE(first, std::string::npos) << name;
        // Searching on from just behind the first hit finds a file printed twice, for example at a
        // page break.
        EXPECT_EQ(text.find(name, first + 1), std::string::npos) << name;
    }
    EXPECT_EQ(f.fake.status.events.front(), "title:Printing file list");
}

// The same dialogs reached through the service interface, which passes values by reference: each
// argument holds the preset before the call and the user's choice after it.
TEST(SmallDialogs, DesktopUiServicesOpenTheDialogs) {
    QtUiServices ui;
    WhenModal(QStringLiteral("IDD_ASKCOPY"), [](QWidget* box) {
        click(box, 103);
        click(box, 6);
    });
    int policy = 0;
    EXPECT_EQ(ui.AskCopyIntoProject("/tmp/x.gif", policy), Answer::Yes);
    EXPECT_EQ(policy, 2);

    std::vector<std::string> files{"old.htm", "keep.htm"};
    // Starts as true, so the click on 101 turns the backup off. The earlier test covers the other
    // direction.
    bool backup = true;
    WhenModal(QStringLiteral("IDD_CLEAN"), [](QWidget* box) {
        box->findChild<QListWidget*>(QStringLiteral("100"))->item(1)->setSelected(false);
        click(box, 101);
        click(box, 1);
    });
    ASSERT_TRUE(ui.ChooseFilesToClean(files, backup));
    // The list given in is replaced by the files still selected.
    EXPECT_EQ(files, (std::vector<std::string>{"old.htm"}));
    EXPECT_FALSE(backup);

    FolderFields fields;
    fields.permissions = 755;
    WhenModal(QStringLiteral("IDD_FOLDPROP"), [](QWidget* box) {
        // A new folder has no directory yet, so OK is off until one is typed; the publication
        // directory alone is enough.
        EXPECT_FALSE(child(box, 1)->isEnabled());
        edit(box, 100)->setText(QStringLiteral("Images"));
        edit(box, 102)->setText(QStringLiteral("/srv/pub/img"));
        click(box, 1);
    });
    ASSERT_TRUE(ui.EditFolderProperties(fields));
    EXPECT_EQ(fields.name, "Images");
    EXPECT_EQ(fields.publishDir, "/srv/pub/img/");
    EXPECT_EQ(fields.serverDir, "");

    SitePageFields site{"/srv/site/sitemap.htm", "", "", ""};
    // OK with nothing touched has to hand the fields back as they came.
    WhenModal(QStringLiteral("IDD_SITEFILE"), [](QWidget* box) { click(box, 1); });
    ASSERT_TRUE(ui.SiteFileDialog(site));
    EXPECT_EQ(site.size, "");
    EXPECT_EQ(site.file, "/srv/site/sitemap.htm");
}
