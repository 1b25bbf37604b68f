/*
 * Drives the preferences navigator and its pages by clicking numbered child widgets, then checks
 * what reached the edited data, the configuration and the saved file. Changes pass through layers:
 * a page's OK writes to the navigator's copy, and the navigator's own OK moves that copy into the
 * configuration and onto disk, while its Cancel drops it. Tests of the whole chain register a
 * handler with WhenModal first, then send the navigator a Command that opens the page, and read
 * the results once Command returns. Other tests build a page directly over local vectors or
 * settings, so stored values can be read while the page is still open.
 */
#include "app/cconfig.h"
#include "base/clog.h"
#include "net/net_settings.h"
#include "ui/prefs/audio_page.h"
#include "ui/prefs/ftp_page.h"
#include "ui/prefs/preferences.h"
#include "ui/prefs/telnet_page.h"
#include "ui/prefs/thumbs_page.h"
#include "ui/prefs/tools_page.h"
#include "ui/prefs/upload_page.h"
#include "support/sandbox.h"
#include "screen_check.h"
#include "ui_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// Members are initialised in declaration order, so dir has to stay above config and log, whose
// initialisers call it. Destruction runs the other way, which keeps the sandbox alive until both
// are gone.
struct PrefsFixture {
    Sandbox dir;
    HomeScope home{std::string(SITELOOM_SOURCE_DIR) + "/data/"};
    CConfig config{dir.dir()};
    CLog log{kProductName, dir.path("korbinet.log")};
    PrefsFixture() { InstallLog(&log); }
    // The destructor body runs before the members are destroyed, so the installed pointer is
    // cleared while log still exists.
    ~PrefsFixture() { InstallLog(nullptr); }
};

// Controls are found by object name, which is their number in decimal. findChild also searches
// nested children and returns null when nothing matches, so a caller that dereferences the result
// at once relies on the control being there.
QWidget* child(QWidget* w, int number) { return w->findChild<QWidget*>(QString::number(number)); }
// Null also comes back when the number belongs to a widget that is not a QLineEdit.
QLineEdit* edit(QWidget* w, int number) { return w->findChild<QLineEdit*>(QString::number(number)); }
// In these tests 1 is the OK of a page or of the navigator and 2 its Cancel.
void click(QWidget* w, int number) { ClickChild(w, QString::number(number)); }

}  // namespace

// Choosing a size on the thumbnails page takes effect in the navigator's copy at once, so it
// survives that page's Cancel. The configuration follows at the navigator's OK, where one rebuild
// and one refresh are expected.
TEST(Preferences, MediumThenCancelThenOkStoresTheHeightAndRebuildsOnce) {
    PrefsFixture f;
    int rebuilds = 0, refreshes = 0;
    CPreferencesDlg dialog(nullptr, f.config, {[&](QWidget*) { ++rebuilds; }, [&] { ++refreshes; }});
    dialog.show();
    SaveScreenshot(&dialog, "prefs_navigator");
    // Starting both at -1 makes the redraw check fail if the handler never runs: it would then
    // compare -1 with -1 + 1 = 0.
    int redrawsBefore = -1, redrawsAfter = -1;
    // The handler must be registered before Command opens the page, because it is what closes the
    // page again. The checks after Command depend on it having finished.
    WhenModal(QStringLiteral("IDD_THUMBS"), [&](QWidget* page) {
        auto* sample = static_cast<CThumbsPage*>(page)->sample();
        redrawsBefore = sample->redraws();
        click(page, 101);
        redrawsAfter = sample->redraws();
        SaveScreenshot(page, "prefs_thumbs");
        click(page, 2);
    });
    dialog.Command(101);
    EXPECT_EQ(redrawsAfter, redrawsBefore + 1);
    // The page's Cancel does not undo a size chosen on it.
    EXPECT_EQ(dialog.copy().thumbHeight, 70);
    // Still the old height: only the navigator's copy holds 70 until its OK is sent on the next
    // line.
    EXPECT_EQ(f.config.values().thumbHeight, 90);
    dialog.Command(1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.config.values().thumbHeight, 70);
    EXPECT_EQ(f.config.values().thumbWidth, 210);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(refreshes, 1);
    // Saved: a fresh load sees the new size.
    CConfig again(f.dir.dir());
    EXPECT_EQ(again.values().thumbHeight, 70);
    EXPECT_EQ(again.values().thumbWidth, 210);

    // The log has to show the page's start first, then the entry and exit lines of the size
    // command. Each position is tested against npos as well, because npos is the largest value and
    // a missing later line would otherwise satisfy the "less than" checks.
    const std::string logText = ReadWholeFile(f.dir.path("korbinet.log"));
    const auto init = logText.find("WM_INITDIALOG: 270");
    const auto before = logText.find("->DID_THUMBS_MEDIUM: 210");
    const auto after = logText.find("<-DID_THUMBS_MEDIUM: 210");
    EXPECT_NE(init, std::string::npos);
    EXPECT_NE(before, std::string::npos);
    EXPECT_NE(after, std::string::npos);
    EXPECT_LT(init, before);
    EXPECT_LT(before, after);
}

// Two navigators run over one configuration. The first is accepted with a change that leaves the
// height alone, so the rebuild callback must stay silent; the second is cancelled after its upload
// page was accepted.
TEST(Preferences, SameHeightRebuildsNothingAndCancelDiscardsTheCopy) {
    PrefsFixture f;
    int rebuilds = 0;
    {
        // The refresh callback is left empty here, and the OK below has to get through without
        // one.
        CPreferencesDlg dialog(nullptr, f.config, {[&](QWidget*) { ++rebuilds; }, nullptr});
        dialog.show();
        WhenModal(QStringLiteral("IDD_THUMBS"), [&](QWidget* page) {
            click(page, 106);  // descriptions only
            click(page, 1);
        });
        dialog.Command(101);
        dialog.Command(1);
        EXPECT_EQ(f.config.values().docViewStyle, 2);
    }
    EXPECT_EQ(rebuilds, 0);
    // Copied by value, and only after the first navigator has stored its change, so the later
    // comparison measures the second navigator alone.
    const ConfigValues before = f.config.values();
    CPreferencesDlg dialog(nullptr, f.config, {});
    dialog.show();
    WhenModal(QStringLiteral("IDD_UPLOAD"), [&](QWidget* page) {
        click(page, 101);
        edit(page, 103)->setText(QStringLiteral("700"));
        edit(page, 108)->setText(QStringLiteral(".bak"));
        SaveScreenshot(page, "prefs_upload");
        click(page, 1);
    });
    dialog.Command(103);
    EXPECT_EQ(dialog.copy().uploadDefaults.permMethod, 1);
    // The typed digits are kept as the decimal number 700. Reading them as octal would have given
    // 448.
    EXPECT_EQ(dialog.copy().uploadDefaults.dirPerm, 700);
    EXPECT_EQ(dialog.copy().uploadDefaults.nameSuffix.str(), ".bak");
    // The navigator's Cancel throws away its copy, including what the upload page's own OK had
    // already put there.
    dialog.Command(2);
    EXPECT_EQ(f.config.values().uploadDefaults, before.uploadDefaults);
}

TEST(Preferences, DeletingAToolThenCancellingLeavesTheTable) {
    PrefsFixture f;
    ToolRecord extra;
    extra.name = "Zed viewer";
    extra.path = "/usr/bin/zed";
    // Added to the configuration before the navigator is built, so that the navigator's copy
    // contains the tool as well.
    f.config.values().tools.push_back(extra);
    const std::vector<ToolRecord> before = f.config.values().tools;
    CPreferencesDlg dialog(nullptr, f.config, {});
    dialog.show();
    std::string question;
    WhenModal(QStringLiteral("IDD_TOOLS"), [&](QWidget* w) {
        auto* page = static_cast<CToolsPage*>(w);
        // SelectTool takes a position in the tool table, not a row of the list. The selections
        // that follow check which controls are enabled for different kinds of tool.
        page->SelectTool(5);  // the map editor: built in
        EXPECT_FALSE(child(page, 102)->isEnabled());
        for (int n : {108, 109, 110, 112}) EXPECT_FALSE(child(page, n)->isEnabled()) << n;
        EXPECT_TRUE(child(page, 111)->isEnabled());
        page->SelectTool(6);  // the HTML editor
        EXPECT_FALSE(child(page, 111)->isEnabled());
        EXPECT_TRUE(child(page, 108)->isEnabled());
        page->SelectTool(0);  // locked
        EXPECT_FALSE(child(page, 103)->isEnabled());
        // The extra tool was appended, so it is the last entry: with nine tools in the table
        // beforehand its position is 10 - 1 = 9. Unlike the built-in map editor, it can be
        // deleted.
        page->SelectTool(static_cast<int>(before.size()) - 1);
        EXPECT_TRUE(child(page, 102)->isEnabled());
        SaveScreenshot(page, "prefs_tools");
        const QStringList rows = VisibleRowTexts(page->findChild<QListWidget*>(QStringLiteral("100")));
        EXPECT_TRUE(rows.contains(QStringLiteral("Zed viewer"))) << rows.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rows.count(QStringLiteral("Project manager")), 1);
        // A second handler, registered from inside the first, because the question box opens on
        // top of the page when 102 is clicked. Button 6 confirms the deletion, and the text is
        // saved for checking after both dialogs are closed.
        WhenModal(QStringLiteral("QUESTION_YESNO"), [&](QWidget* box) {
            question = box->windowTitle().toStdString() + ": " + static_cast<QMessageBox*>(box)->text().toStdString();
            click(box, 6);
        });
        click(page, 102);
        // Deleting the selected tool leaves no selection; -1 stands for that.
        EXPECT_EQ(page->selectedTool(), -1);
        click(page, 1);
    });
    dialog.Command(100);
    EXPECT_EQ(question, "Delete tool: Delete tool \"Zed viewer\"?");
    // The page's OK removed the tool from the navigator's copy alone. The Cancel that follows must
    // leave the configuration's table equal to the earlier snapshot, extra tool included.
    EXPECT_EQ(dialog.copy().tools.size(), before.size() - 1);
    dialog.Command(2);
    EXPECT_EQ(f.config.values().tools, before);
}

// The page works directly on the local vector, so entries can be inspected before OK. List order
// and table order differ: the new tool appears in row 0 but is stored at the end, at position 9.
TEST(Preferences, NewToolSortsFirstAndEditsAreStoredOnSelection) {
    PrefsFixture f;
    std::vector<ToolRecord> tools = f.config.values().tools;
    CToolsPage page(nullptr, tools);
    page.show();
    click(&page, 101);
    // Fatal on purpose: tools[9] is indexed below and would be out of range if nothing had been
    // added.
    ASSERT_EQ(tools.size(), 10u);
    auto* list = page.findChild<QListWidget*>(QStringLiteral("100"));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("<New>"));
    EXPECT_EQ(page.selectedTool(), 9);
    edit(&page, 103)->setText(QStringLiteral("Aardvark"));
    edit(&page, 106)->setText(QStringLiteral(".txt"));
    // Leaving a tool writes its edit fields back to the entry being left, so the typed text has to
    // land in tools[9] and not in tools[6].
    page.SelectTool(6);
    EXPECT_EQ(tools[9].name.str(), "Aardvark");
    EXPECT_EQ(tools[9].useFor.str(), ".txt");
    // Switching a tool to built-in disables its program fields at once.
    page.SelectTool(2);
    EXPECT_FALSE(child(&page, 108)->isEnabled());
    // Tool 2 is built in when selected, which is why 108 starts disabled. One click on 111 clears
    // builtIn and enables the field without selecting the tool again.
    click(&page, 111);
    EXPECT_EQ(tools[2].builtIn, 0);
    EXPECT_TRUE(child(&page, 108)->isEnabled());
}

// Setups are picked from a combo box whose last entry, "<New>", appends one. Picking it twice must
// give two separate entries, even though both carry the same name.
TEST(Preferences, FtpNewTwiceGivesTwoUntitledSetups) {
    std::vector<FtpSetup> setups(1);
    setups[0].name = "Home";
    setups[0].host = "ftp.home";
    std::int16_t current = 0;
    CFtpPage page(nullptr, setups, current);
    page.show();
    auto* combo = page.findChild<QComboBox*>(QStringLiteral("106"));
    // One setup plus the "<New>" entry.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("<New>"));
    edit(&page, 100)->setText(QStringLiteral("ftp.changed"));
    // Emitting the signal does not itself move the combo's current index, so the page has to work
    // from the index passed along. Index 1 is "<New>" here: the page stores the edited host in
    // setup 0, appends a setup and sets current, which it holds by reference, to 1.
    emit combo->activated(1);
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_EQ(setups[0].host.str(), "ftp.changed");  // stored before switching
    EXPECT_EQ(setups[1].name.str(), "<Untitled>");
    EXPECT_EQ(setups[1].timeout, 30);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(edit(&page, 100)->text(), QString());
    // "<New>" has moved down with the added setup: two setups plus the entry give a count of 3, so
    // it now sits at index 2.
    emit combo->activated(combo->count() - 1);
    ASSERT_EQ(setups.size(), 3u);
    EXPECT_EQ(setups[2].name.str(), "<Untitled>");
    EXPECT_EQ(edit(&page, 102)->echoMode(), QLineEdit::Password);
    // A name typed before the list drops down is kept.
    combo->setEditText(QStringLiteral("Work"));
    // Opening and closing the list without choosing is enough to store the typed name. It goes to
    // setup 2, the one being shown.
    combo->showPopup();
    combo->hidePopup();
    EXPECT_EQ(setups[2].name.str(), "Work");
    SaveScreenshot(&page, "prefs_ftp");
    edit(&page, 104)->setText(QStringLiteral("45"));
    // OK stores the setup on display, so its last edits need no switch to another setup.
    click(&page, 1);
    EXPECT_EQ(setups[2].timeout, 45);
}

TEST(Preferences, TelnetSetupKeepsItsScriptRows) {
    std::vector<TelnetSetup> setups(1);
    setups[0].name = "Shell";
    std::int16_t current = 0;
    CTelnetPage page(nullptr, setups, current);
    page.show();
    // The controls of a script row are numbered in steps of four. For row 3 this gives 102 + 12 =
    // 114 for the action, 115 for the text and 116 for the carriage return.
    click(&page, 102 + 4 * 3);  // row 3: send
    edit(&page, 103 + 4 * 3)->setText(QStringLiteral("chmod 755 *"));
    click(&page, 104 + 4 * 3);
    edit(&page, 150)->setText(QStringLiteral("$"));
    edit(&page, 100)->setText(QStringLiteral("shell.example"));
    auto* combo = page.findChild<QComboBox*>(QStringLiteral("151"));
    // With one setup in the list, index 1 is the new entry. Switching to it first writes the
    // edited fields into setup 0, then shows the new setup with its default prompt '%'.
    emit combo->activated(1);
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_EQ(setups[0].steps[3].action, 1);
    EXPECT_EQ(setups[0].steps[3].sendCr, 1);
    EXPECT_EQ(setups[0].steps[3].text.str(), "chmod 755 *");
    EXPECT_EQ(setups[0].promptChar, '$');
    EXPECT_EQ(setups[0].host.str(), "shell.example");
    EXPECT_EQ(setups[1].promptChar, '%');
    EXPECT_EQ(edit(&page, 150)->text(), QStringLiteral("%"));
    SaveScreenshot(&page, "prefs_telnet");
    click(&page, 1);
    EXPECT_EQ(page.result(), QDialog::Accepted);
}

TEST(Preferences, FtpPageKeepsThePassiveSwitchAndRefusesBadHosts) {
    std::vector<FtpSetup> setups(2);
    setups[0].name = "Home";
    setups[0].host = "ftp.home";
    setups[1].name = "Router";
    // An IPv6 literal needs its brackets so that the port after the last colon can be told from
    // the address.
    setups[1].host = "[2001:db8::5]:2121";
    setups[1].passive = true;
    std::int16_t current = 0;
    CFtpPage page(nullptr, setups, current);
    page.show();
    auto* combo = page.findChild<QComboBox*>(QStringLiteral("106"));
    // This box is found by a word as its object name, not by a number.
    auto* passive = page.findChild<QCheckBox*>(QStringLiteral("passive"));
    ASSERT_NE(passive, nullptr);
    EXPECT_EQ(passive->text(), QStringLiteral("Passive transfers"));
    EXPECT_FALSE(passive->isChecked());
    emit combo->activated(1);
    EXPECT_TRUE(passive->isChecked()) << "the switch follows the setup shown";
    passive->setChecked(false);
    emit combo->activated(0);
    EXPECT_FALSE(setups[1].passive) << "stored before switching";
    passive->setChecked(true);
    // A host with a port out of range is refused at OK, and nothing is stored.
    edit(&page, 100)->setText(QStringLiteral("ftp.home:70000"));
    // 70000 is above 65535, the largest TCP port. Refusal covers the whole page: the passive
    // switch ticked just before must not be stored either, although it is valid by itself.
    click(&page, 1);
    EXPECT_NE(page.result(), QDialog::Accepted);
    EXPECT_EQ(setups[0].host.str(), "ftp.home");
    EXPECT_FALSE(setups[0].passive);
    edit(&page, 100)->setText(QStringLiteral("ftp://ftp.home:2121/"));
    click(&page, 1);
    EXPECT_EQ(page.result(), QDialog::Accepted);
    // The host is kept as typed, with scheme, port and closing slash; it is not split up or
    // shortened.
    EXPECT_EQ(setups[0].host.str(), "ftp://ftp.home:2121/");
    EXPECT_TRUE(setups[0].passive);
}

TEST(Preferences, FtpPageTakesAnFtpsHostAndNamesTheForms) {
    std::vector<FtpSetup> setups(1);
    setups[0].name = "Hosted";
    std::int16_t current = 0;
    CFtpPage page(nullptr, setups, current);
    page.show();
    // The empty host field hints at the accepted forms, and ftps has to be among them.
    EXPECT_TRUE(edit(&page, 100)->placeholderText().contains(QStringLiteral("ftps://")));
    edit(&page, 100)->setText(QStringLiteral("ftps://ftp.hosted.example:990"));
    click(&page, 1);
    EXPECT_EQ(page.result(), QDialog::Accepted);
    EXPECT_EQ(setups[0].host.str(), "ftps://ftp.hosted.example:990");
}

TEST(Preferences, FtpPageKeepsTheKeyFileOfEachSetup) {
    std::vector<FtpSetup> setups(2);
    setups[0].name = "Plain";
    setups[0].host = "ftp.home";
    setups[1].name = "Secure";
    setups[1].host = "sftp://shell.example.org";
    setups[1].keyFile = "/home/me/.ssh/id_ed25519";
    std::int16_t current = 0;
    CFtpPage page(nullptr, setups, current);
    page.show();
    auto* combo = page.findChild<QComboBox*>(QStringLiteral("106"));
    auto* key = page.findChild<QLineEdit*>(QStringLiteral("keyFile"));
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->text().isEmpty());
    emit combo->activated(1);
    EXPECT_EQ(key->text(), QStringLiteral("/home/me/.ssh/id_ed25519")) << "the field follows the setup shown";
    // Spaces at both ends are there to be trimmed, while the one inside the path has to survive,
    // since file names may contain spaces.
    key->setText(QStringLiteral("  /keys/site key  "));
    click(&page, 1);
    EXPECT_EQ(page.result(), QDialog::Accepted);
    EXPECT_EQ(setups[1].keyFile, "/keys/site key") << "kept without the spaces around it";
    EXPECT_EQ(setups[0].keyFile, "");
}

// Uses the constructors that take a single target and a list of choices. Picking a choice only
// fills the page's fields; OK then copies them to the target, including values that were never
// edited by hand, and the choices themselves stay unchanged.
TEST(Preferences, TargetSetupPagesCopyAChosenSetupWhole) {
    std::vector<FtpSetup> ftpChoices(2);
    ftpChoices[0].name = "Home";
    ftpChoices[0].host = "ftp.home";
    ftpChoices[0].user = "me";
    ftpChoices[1].name = "Work";
    ftpChoices[1].host = "ftp.work";
    ftpChoices[0].passive = true;
    FtpSetup target = ftpChoices[1];
    target.user = "someone";
    {
        CFtpPage page(nullptr, target, ftpChoices);
        page.show();
        auto* combo = page.findChild<QComboBox*>(QStringLiteral("106"));
        ASSERT_EQ(combo->count(), 2) << "no <New> entry over a target";
        // The target shares name and host with choice 1 but has another user, so the entry is
        // selected without the whole record being equal.
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_EQ(edit(&page, 101)->text(), QStringLiteral("someone")) << "the target's own fields";
        emit combo->activated(0);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Home"));
        EXPECT_EQ(edit(&page, 100)->text(), QStringLiteral("ftp.home"));
        EXPECT_EQ(target.host.str(), "ftp.work") << "nothing stored before OK";
        click(&page, 1);
        EXPECT_EQ(page.result(), QDialog::Accepted);
    }
    EXPECT_EQ(target.name.str(), "Home");
    EXPECT_EQ(target.host.str(), "ftp.home");
    EXPECT_EQ(target.user.str(), "me");
    EXPECT_TRUE(target.passive) << "the switch comes with the setup";
    EXPECT_EQ(ftpChoices[1].host.str(), "ftp.work") << "the configuration's setups stay as they were";

    // With permissions set by Telnet, OK needs the host, prompt and time-out.
    std::vector<TelnetSetup> telnetChoices(1);
    telnetChoices[0].name = "Shell";
    telnetChoices[0].host = "shell.example";
    telnetChoices[0].promptChar = '$';
    telnetChoices[0].timeout = 20;
    TelnetSetup telnet;
    CTelnetPage page(nullptr, telnet, telnetChoices, 1);
    page.show();
    auto* combo = page.findChild<QComboBox*>(QStringLiteral("151"));
    // A default-built target corresponds to none of the choices, so nothing is selected and OK
    // stays disabled. Picking "Shell" supplies host, prompt and time-out together, which enables
    // it.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_FALSE(child(&page, 1)->isEnabled());
    emit combo->activated(0);
    EXPECT_EQ(edit(&page, 150)->text(), QStringLiteral("$"));
    EXPECT_TRUE(child(&page, 1)->isEnabled());
    click(&page, 1);
    EXPECT_EQ(telnet.name.str(), "Shell");
    EXPECT_EQ(telnet.host.str(), "shell.example");
    EXPECT_EQ(telnet.timeout, 20);
}

TEST(Preferences, AudioPlayFollowsThePathBox) {
    PrefsFixture f;
    // A local copy that the page edits directly; the fixture's configuration is not touched by
    // this test.
    ConfigValues v = f.config.values();
    v.soundsOff = 1;
    CAudioPage page(nullptr, v);
    std::vector<std::string> played;
    // The player is replaced by one that records the file name, so the test needs neither a sound
    // device nor existing files.
    page.SetPlayer([&](const std::string& file) { played.push_back(file); });
    page.show();
    auto* path = edit(&page, 102);
    path->setText(QStringLiteral("/sounds/a.wav"));
    EXPECT_TRUE(child(&page, 101)->isEnabled());
    click(&page, 101);
    EXPECT_EQ(played, (std::vector<std::string>{"/sounds/a.wav"}));  // even while muted
    path->clear();
    EXPECT_FALSE(child(&page, 101)->isEnabled());
    path->setText(QStringLiteral("/sounds/b.wav"));
    // Changing the row stores the path box into the sound being left, number 0, before loading
    // that of sound 3. Both directions are checked.
    page.findChild<QListWidget*>(QStringLiteral("100"))->setCurrentRow(3);
    EXPECT_EQ(v.sounds[0].file.str(), "/sounds/b.wav");
    EXPECT_EQ(path->text().toStdString(), v.sounds[3].file.str());
    SaveScreenshot(&page, "prefs_audio");
    // Sounds were switched off at the start, so this one click turns them on again. The OK below
    // stores it along with the path shown for sound 3.
    click(&page, 104);
    path->setText(QStringLiteral("/sounds/exit.wav"));
    click(&page, 1);
    EXPECT_EQ(v.soundsOff, 0);
    EXPECT_EQ(v.sounds[3].file.str(), "/sounds/exit.wav");
}

TEST(Preferences, TheDeepCheckBoxIsSavedOnlyWithTheNavigatorsOk) {
    // The page is accepted in both rounds; only the navigator's closing button differs. The
    // fixture is built inside the loop so that the second round does not start from the first
    // round's saved file.
    for (const bool keep : {true, false}) {
        PrefsFixture f;
        CPreferencesDlg dialog(nullptr, f.config, {[](QWidget*) {}, [] {}});
        dialog.show();
        bool shownOff = false;
        WhenModal(QStringLiteral("IDD_THUMBS"), [&](QWidget* page) {
            auto* box = page->findChild<QAbstractButton*>(QStringLiteral("112"));
            ASSERT_NE(box, nullptr);
            shownOff = !box->isChecked();
            box->click();
            click(page, 1);
        });
        dialog.Command(101);
        EXPECT_TRUE(shownOff);  // off until asked for
        EXPECT_EQ(dialog.copy().deepCheck, 1);
        dialog.Command(keep ? 1 : 2);
        EXPECT_EQ(f.config.values().deepCheck, keep ? 1 : 0);
        // A new CConfig reads the sandbox again, so this checks the file and not just the values
        // in memory.
        EXPECT_EQ(CConfig(f.dir.dir()).values().deepCheck, keep ? 1 : 0);
    }
}

// Uses real mouse clicks instead of SelectTool, so selection, storing of fields and row texts are
// exercised as they are when a user moves through the list.
TEST(Preferences, ClickingToolRowsKeepsEveryRowsName) {
    PrefsFixture f;
    std::vector<ToolRecord> tools = f.config.values().tools;
    CToolsPage page(nullptr, tools);
    page.show();
    // The click positions come from the rows' on-screen rectangles, so the window has to be
    // exposed before they are used.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* list = page.findChild<QListWidget*>(QStringLiteral("100"));
    const QStringList names = VisibleRowTexts(list);
    ASSERT_EQ(names.size(), static_cast<int>(tools.size()));
    auto clickRow = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    // The order jumps up and down and includes the first and the last row, so a name written to
    // the row being entered instead of the one being left would show up.
    for (int row : {3, 7, 0, 5, 8, 1}) {
        clickRow(row);
        EXPECT_EQ(list->currentRow(), row);
        EXPECT_EQ(VisibleRowTexts(list), names) << "after clicking row " << row;
        EXPECT_EQ(edit(&page, 103)->text(), names[row]);
    }
    // An edited name goes to its own row when another row is clicked.
    clickRow(8);
    edit(&page, 103)->setText(QStringLiteral("Renamed tool"));
    clickRow(2);
    QStringList expected = names;
    // Only the text of row 8 changes. The rename does not move the row, so the other names keep
    // their positions.
    expected[8] = QStringLiteral("Renamed tool");
    EXPECT_EQ(VisibleRowTexts(list), expected);
    EXPECT_EQ(edit(&page, 103)->text(), names[2]);
}

// The upload page of the preferences holds the wait before each command:
// shown as the configuration has it, stored and put in effect by OK, and a
// value past the largest is refused with the page left open.
TEST(Preferences, TheDrainIsSetOnTheUploadPageAndTakesEffect) {
    PrefsFixture f;
    CPreferencesDlg dialog(nullptr, f.config, {[](QWidget*) {}, [] {}});
    dialog.show();
    QString shown;
    bool stayedOpenOnTooLong = false;
    WhenModal(QStringLiteral("IDD_UPLOAD"), [&](QWidget* page) {
        QLineEdit* drain = edit(page, 110);
        ASSERT_NE(drain, nullptr);
        shown = drain->text();
        // The refused value is tried first. The page has to stay open, because the same handler
        // then corrects the field and accepts it.
        drain->setText(QStringLiteral("40000"));
        click(page, 1);
        stayedOpenOnTooLong = page->isVisible();
        drain->setText(QStringLiteral("250"));
        click(page, 1);
    });
    dialog.Command(103);
    EXPECT_EQ(shown, QStringLiteral("1000"));
    EXPECT_TRUE(stayedOpenOnTooLong);
    EXPECT_EQ(dialog.copy().drainMilliseconds, 250);
    dialog.Command(1);
    // The running program's value is checked here and the saved one on the next line, since OK
    // must update both.
    EXPECT_EQ(DrainMilliseconds(), 250);
    EXPECT_EQ(CConfig(f.dir.dir()).values().drainMilliseconds, 250);
    // The wait in effect belongs to the whole process, not to the fixture. Setting it back to 1000
    // keeps later tests from running with 250.
    SetDrainMilliseconds(1000);
}

// A target's upload settings have no drain and no connections of their
// own: the page leaves both out.
TEST(Preferences, ATargetsUploadPageHasNoDrain) {
    // Built over bare upload settings instead of a whole configuration. The lookups return null,
    // which the tests of the navigator's page rule out for the same two numbers.
    UploadSettings settings;
    CUploadPage page(nullptr, settings);
    EXPECT_EQ(edit(&page, 110), nullptr);
    EXPECT_EQ(edit(&page, 111), nullptr);
}

// The connections of an upload are set on the same page: 1 as it comes,
// out of range refused with the page left open, stored by OK.
TEST(Preferences, TheConnectionsAreSetOnTheUploadPage) {
    PrefsFixture f;
    CPreferencesDlg dialog(nullptr, f.config, {[](QWidget*) {}, [] {}});
    dialog.show();
    QString shown;
    std::vector<bool> stayedOpen;
    WhenModal(QStringLiteral("IDD_UPLOAD"), [&](QWidget* page) {
        QLineEdit* connections = edit(page, 111);
        ASSERT_NE(connections, nullptr);
        shown = connections->text();
        for (const char* wrong : {"0", "9"}) {
            connections->setText(QString::fromLatin1(wrong));
            click(page, 1);
            // Recorded once per refused value, so the comparison with two entries also proves that
            // the handler went through both.
            stayedOpen.push_back(page->isVisible());
        }
        connections->setText(QStringLiteral("4"));
        click(page, 1);
    });
    dialog.Command(103);
    EXPECT_EQ(shown, QStringLiteral("1"));
    EXPECT_EQ(stayedOpen, (std::vector<bool>{true, true}));
    EXPECT_EQ(dialog.copy().uploadConnections, 4);
    dialog.Command(1);
    EXPECT_EQ(CConfig(f.dir.dir()).values().uploadConnections, 4);
}

// The upload page of the preferences carries the switch that lets an
// upload delete what the project no longer uses; it is stored with the
// navigator's OK alone, and read back from the file.
TEST(Preferences, TheDeleteUnusedBoxIsSavedWithTheNavigatorsOk) {
    for (const bool keep : {true, false}) {
        PrefsFixture f;
        CPreferencesDlg dialog(nullptr, f.config, {[](QWidget*) {}, [] {}});
        dialog.show();
        // Starts as false so that a handler that never ran fails the check below instead of
        // passing unnoticed.
        bool shownOff = false;
        QString text;
        WhenModal(QStringLiteral("IDD_UPLOAD"), [&](QWidget* page) {
            auto* box = page->findChild<QAbstractButton*>(QStringLiteral("109"));
            ASSERT_NE(box, nullptr);
            shownOff = !box->isChecked();
            text = box->text();
            box->click();
            click(page, 1);
        });
        dialog.Command(103);
        EXPECT_TRUE(shownOff);
        EXPECT_EQ(text, QStringLiteral("Delete files on the server that the project no longer uses"));
        EXPECT_EQ(dialog.copy().deleteUnused, 1);
        // Button 1 keeps the change and 2 drops it. In both rounds the navigator's copy already
        // holds 1 by now, so the difference comes from this step alone.
        dialog.Command(keep ? 1 : 2);
        EXPECT_EQ(f.config.values().deleteUnused, keep ? 1 : 0);
        EXPECT_EQ(CConfig(f.dir.dir()).values().deleteUnused, keep ? 1 : 0);
    }
}
