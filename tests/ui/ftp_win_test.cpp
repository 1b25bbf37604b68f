// The FTP session window against a real FTP server on loopback (pyftpdlib,
// active mode) and against a scripted peer for listings no honest server sends.
#include "base/cancel.h"
#include "app/cconfig.h"
#include "app/registry.h"
#include "project/cdoc.h"
#include "base/paths.h"
#include "net/net_settings.h"
#include "net_support.h"
#include "support/ssh_server.h"
#include "ui/kit/statbar.h"
#include "ui/kit/toolbar.h"
#include "ui/session/dir_list.h"
#include "ui/session/ftp_dir_list.h"
#include "ui/session/ftp_view.h"
#include "ui/session/session_windows.h"
#include "ui/session/session_dialogs.h"
#include "screen_check.h"
#include "ui_support.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

struct FtpWindowTest : ::testing::Test {
    Sandbox home, server, local;
    HomeScope scope{home.dir()};
    FakeUi ui;
    LogCapture log{home, ui};
    std::unique_ptr<CConfig> config;
    std::unique_ptr<CFTPWin> window;

    void SetUp() override {
        SetDrainMilliseconds(30);
        SetFirstDataPort(0);
        ClearCancelRequest();
        // Each pump gives Qt at most 5 ms of events, so the window and its timers go on working
        // while a command waits for the network.
        ui.onPump = [] { QApplication::processEvents(QEventLoop::AllEvents, 5); };
        config = std::make_unique<CConfig>(home.dir());
        FtpSetup setup;
        setup.name = "Test server";
        setup.host = "127.0.0.1";
        setup.user = "webmaster";
        setup.password = "s3cret";
        setup.timeout = 5;
        config->values().ftpSetups = {setup};
        config->values().currentFtp = 0;
        config->values().soundsOff = 1;
        // The window is made last, when the configuration it works on already holds the setup.
        window = std::make_unique<CFTPWin>(*config, ui);
    }
    void TearDown() override {
        // A passing test prints nothing; a failed one shows the captured log, which tells how far
        // the session came.
        if (HasFailure())
            for (const std::string& line : log.Lines()) std::fprintf(stderr, "  log: %s\n", line.c_str());
        // The window was built on *config and ui, so it goes while both still exist.
        window.reset();
        ClearCancelRequest();
        // SetUp changed these two outside the fixture, so without these calls later tests would
        // run with 30 and 0.
        SetDrainMilliseconds(1000);
        SetFirstDataPort(1025);
    }
    // This and the two list accessors return parts of the window, so their results must not be
    // used after window.reset().
    CFTPView* view() const { return window->view(); }
    CFTPDirList* remote() const { return view()->remoteList(); }
    CDirList* localList() const { return view()->localList(); }
    // Names come in list order, so a comparison checks the sorting too. The parent entry shows as
    // an empty string, which is why lists below the root are expected to start with "".
    std::vector<std::string> names(const CFileList* list) const {
        std::vector<std::string> out;
        for (const ListEntry& e : list->entries()) out.push_back(e.shown());
        return out;
    }
    // A missing name ends this helper but not the test that called it: the failure is recorded and
    // the test goes on with nothing selected.
    void select(CFileList* list, const std::string& name) {
        list->clearSelection();
        int row = list->RowOf(name);
        ASSERT_GE(row, 0) << name;
        list->item(row)->setSelected(true);
    }
    // Answers the next name dialog with a text and OK.
    void answerName(const char* dialog, const std::string& text) {
        // This has to be set up before the click that opens the dialog, because the click does not
        // return until the dialog is closed. The text is captured by copy, since the handler runs
        // after answerName has returned.
        WhenModal(dialog, [text](QWidget* w) {
            w->findChild<QLineEdit*>(QString::number(kDlgNameField))->setText(QString::fromStdString(text));
            ClickChild(w, QString::number(kDlgOk));
        });
    }
    bool enabled(int control) const { return view()->button(control)->isEnabled(); }
    void connect(int port) {
        // The peer's port differs from run to run and the setup's host names none, so the view is
        // told separately.
        view()->SetPort(port);
        WhenModal("IDD_FTPHOST", [](QWidget* w) {
            // The dialog shows the configuration's current setup, password hidden.
            auto* password = w->findChild<QLineEdit*>(QString::number(kDlgPassword));
            EXPECT_EQ(password->echoMode(), QLineEdit::Password);
            EXPECT_EQ(w->findChild<QLineEdit*>(QString::number(kDlgHost))->text(), "127.0.0.1");
            ClickChild(w, QString::number(kDlgOk));
        });
        // The tests look at the session and the remote list right after connect(), so login and
        // the first listing have to be finished when this command returns.
        window->Command(CFTPWin::kConnect);
    }
};

}  // namespace

// Follows one session from connect to disconnect. Each step uses the files, the selection and the
// directory the step before left behind, so the steps cannot be reordered freely.
TEST_F(FtpWindowTest, SessionAgainstARealServer) {
    ASSERT_EQ(::mkdir(server.path("pub").c_str(), 0755), 0);
    server.write("readme.txt", "read me\n");
    server.write("pub/a.htm", "<p>a</p>\r\n");
    local.write("Index.htm", "<h1>index</h1>\n");
    PeerProcess ftp({"/usr/bin/python3", PeerPath("ftp_server.py"), server.dir(), "webmaster", "s3cret"});
    ASSERT_TRUE(ftp.started());

    window->show();
    ASSERT_TRUE(localList()->ChangeTo(local.dir()));
    // Disconnected: Disconnect shows pressed, every host button is off.
    EXPECT_TRUE(window->toolbar()->button(1).pressed());
    EXPECT_FALSE(window->toolbar()->button(0).pressed());
    for (int c : {CFTPView::kRemoteChDir, CFTPView::kRemoteMkDir, CFTPView::kRemoteRefresh, CFTPView::kCopyToHost})
        EXPECT_FALSE(enabled(c)) << c;

    connect(ftp.port());
    ASSERT_TRUE(view()->session().IsConnected());
    EXPECT_TRUE(window->toolbar()->button(0).pressed());
    EXPECT_FALSE(window->toolbar()->button(1).pressed());
    EXPECT_EQ(window->statusBar()->text(), "Ready");
    EXPECT_EQ(remote()->directory(), "/");
    EXPECT_EQ(names(remote()), (std::vector<std::string>{"pub", "readme.txt"}));  // no parent entry in "/"
    EXPECT_EQ(view()->findChild<QLabel*>("108")->text(), "/");

    // The Host menu follows the state.
    emit window->hostMenu()->aboutToShow();
    // The menu is not really opened; the signal sent by hand is what brings its actions up to
    // date. While connected, action 0 is off and action 1 is on, the reverse of the toolbar's
    // pressed buttons.
    EXPECT_FALSE(window->hostMenu()->actions()[0]->isEnabled());
    EXPECT_TRUE(window->hostMenu()->actions()[1]->isEnabled());

    // Into "pub" by double-click.
    remote()->SetEntries(remote()->entries());
    // The item is looked up after SetEntries, so it belongs to the rows as they now stand. Sending
    // the signal directly needs no mouse position.
    emit remote()->itemDoubleClicked(remote()->item(remote()->RowOf("pub")));
    // directory() ends with a slash and the label does not: "/pub/" against "/pub". Only the root
    // reads "/" in both.
    EXPECT_EQ(remote()->directory(), "/pub/");
    EXPECT_EQ(names(remote()), (std::vector<std::string>{"", "a.htm"}));
    EXPECT_EQ(view()->findChild<QLabel*>("108")->text(), "/pub");

    // From the host: a.htm lands in the local directory.
    select(remote(), "a.htm");
    ASSERT_TRUE(enabled(CFTPView::kCopyFromHost));
    ClickChild(view(), QString::number(CFTPView::kCopyFromHost));
    // The server's file ends in CR LF and the copy must have the same bytes, so the transfer may
    // neither drop nor double the CR.
    EXPECT_EQ(ReadWholeFile(local.path("a.htm")), "<p>a</p>\r\n");
    // The test never calls List() here: the copy itself has to refresh the pane.
    EXPECT_GE(localList()->RowOf("a.htm"), 0);

    // To the host: Index.htm goes as index.htm, through the transfer window.
    select(localList(), "Index.htm");
    ASSERT_TRUE(enabled(CFTPView::kCopyToHost));
    ClickChild(view(), QString::number(CFTPView::kCopyToHost));
    EXPECT_EQ(ReadWholeFile(server.path("pub/index.htm")), "<h1>index</h1>\n");
    // On a file system that tells case apart, this shows that the upload did not also leave a file
    // under the local spelling.
    EXPECT_FALSE(FileExists(server.path("pub/Index.htm")));
    // The figures cover the session so far, download included: one transfer window was created and
    // none is left open.
    EXPECT_EQ(ui.transfer.created, 1);
    EXPECT_EQ(ui.transfer.open, 0);
    EXPECT_GE(remote()->RowOf("index.htm"), 0);
    EXPECT_EQ(window->statusBar()->text(), "Ready");

    // Make a directory.
    answerName("IDD_DIRNAME", "made");
    ClickChild(view(), QString::number(CFTPView::kRemoteMkDir));
    EXPECT_TRUE(DirectoryExists(server.path("pub/made")));
    EXPECT_GE(remote()->RowOf("made"), 0);

    // Rename: the dialog starts with the selected file's name.
    select(remote(), "index.htm");
    ASSERT_TRUE(enabled(CFTPView::kRemoteRename));
    // answerName would overwrite the field unseen, so this handler first checks the name the
    // dialog starts with.
    WhenModal("IDD_FILENAME", [](QWidget* w) {
        auto* field = w->findChild<QLineEdit*>(QString::number(kDlgNameField));
        EXPECT_EQ(field->text(), "index.htm");
        field->setText("home.htm");
        ClickChild(w, QString::number(kDlgOk));
    });
    ClickChild(view(), QString::number(CFTPView::kRemoteRename));
    EXPECT_TRUE(FileExists(server.path("pub/home.htm")));
    EXPECT_FALSE(FileExists(server.path("pub/index.htm")));

    // Delete, without a question.
    select(remote(), "home.htm");
    ClickChild(view(), QString::number(CFTPView::kRemoteDelete));
    EXPECT_FALSE(FileExists(server.path("pub/home.htm")));
    // RowOf gives -1 for a name that is not listed, so the pane has dropped the row as well as the
    // server its file.
    EXPECT_EQ(remote()->RowOf("home.htm"), -1);

    // A directory alone selected enables no file button.
    select(remote(), "made");
    EXPECT_FALSE(enabled(CFTPView::kRemoteDelete));
    EXPECT_FALSE(enabled(CFTPView::kCopyFromHost));

    // A failed change of directory keeps the previous one.
    answerName("IDD_DIRNAME", "/no/such/place");
    ClickChild(view(), QString::number(CFTPView::kRemoteChDir));
    // The list may take over a new directory only after the server has accepted it; otherwise
    // later commands would use a path that does not exist.
    EXPECT_EQ(remote()->directory(), "/pub/");

    // Back up with the parent entry.
    emit remote()->itemDoubleClicked(remote()->item(0));
    // Below the root, row 0 is the parent entry.
    EXPECT_EQ(remote()->directory(), "/");
    SaveScreenshot(window.get(), "ftp_window");
    EXPECT_EQ(VisibleRowTexts(remote()), (QStringList{"pub", "readme.txt"}));

    window->Command(CFTPWin::kDisconnect);
    EXPECT_FALSE(view()->session().IsConnected());
    EXPECT_TRUE(window->toolbar()->button(1).pressed());
    EXPECT_FALSE(enabled(CFTPView::kRemoteRefresh));
    // The panes keep their last contents.
    EXPECT_EQ(names(remote()), (std::vector<std::string>{"pub", "readme.txt"}));
    // The password did go to the server at login, but no line of the log may contain it.
    EXPECT_TRUE(log.Matching("s3cret").empty());
}

// The server offers a name whose last part is "..", which joined to the local directory would mean
// the directory above it. The local name has to be plain before anything is fetched.
TEST_F(FtpWindowTest, HostNamesReachTheDiskOnlyAsPlainFileNames) {
    // Replies are matched by position: each ExpectLine takes one command, whatever it says. One
    // command more or fewer from the client would give every later reply to the wrong command.
    ScriptedPeer peer;
    // The size 5 is the length of "hello", the contents sent further down.
    const std::string line = "-rw-r--r--   1 owner    group        5 Jan 01 00:00 evil/..\r\n";
    peer.Send("220 ready\r\n").ExpectLine().Send("331 password\r\n").ExpectLine().Send("230 in\r\n");
    peer.ExpectLine().Send("250 ok\r\n");  // CWD /
    peer.ExpectLine().Send("200 ok\r\n").ExpectLine().Send("200 ok\r\n");  // TYPE A, PORT
    // In active mode the server opens the data connection, to the address the client gave with
    // PORT. Closing it marks the end of the listing, and the 226 follows on the control
    // connection.
    peer.ExpectLine().Send("150 listing\r\n").ConnectData().DataSend(line).DataClose().Send("226 done\r\n");
    // The copy after the user gave a plain name.
    peer.ExpectLine().Send("200 ok\r\n").ExpectLine().Send("200 ok\r\n");  // TYPE, PORT
    peer.ExpectLine().Send("150 sending\r\n").ConnectData().DataSend("hello").DataClose().Send("226 done\r\n");
    // The peer moves forward when it is pumped, so the client's waits have to drive it. This
    // replaces the fixture's hook, so the Qt events must be handled here as well.
    ui.onPump = [&peer] {
        peer.Pump();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    ASSERT_TRUE(localList()->ChangeTo(local.dir()));
    connect(peer.port());
    // The pane shows the name as the server sent it; the check comes when it is to become a local
    // file name.
    ASSERT_EQ(names(remote()), (std::vector<std::string>{"evil/.."}));

    // The local name would be "..": the user is asked; Cancel stops the copy.
    select(remote(), "evil/..");
    WhenModal("IDD_DOSFILENAME", [](QWidget* w) {
        auto* text = w->findChild<QLabel*>(QString::number(kDlgNameText));
        EXPECT_EQ(text->text(), "This file does not have a valid DOS filename. Please rename the file:");
        EXPECT_EQ(w->windowTitle(), "Specify a DOS file name");
        ClickChild(w, QString::number(kDlgCancel));
    });
    ClickChild(view(), QString::number(CFTPView::kCopyFromHost));
    // The last command is still the LIST of the first listing, so the cancelled copy sent neither
    // TYPE nor RETR. The count is kept to show that the next copy does send something.
    const std::size_t sent = peer.lines.size();
    EXPECT_EQ(peer.lines.back().substr(0, 4), "LIST");

    // A name with "/" is asked again; then a plain name is used.
    select(remote(), "evil/..");
    // The second answer is set up only after OK in the first dialog. Both dialogs have the same
    // object name, so a handler set up earlier could meet the first one again.
    WhenModal("IDD_DOSFILENAME", [this](QWidget* w) {
        w->findChild<QLineEdit*>(QString::number(kDlgNameField))->setText("../outside.txt");
        ClickChild(w, QString::number(kDlgOk));
        answerName("IDD_DOSFILENAME", "safe.txt");
    });
    ClickChild(view(), QString::number(CFTPView::kCopyFromHost));
    EXPECT_GT(peer.lines.size(), sent);
    // The typed name changes only the local file; the server is asked for the name it listed.
    EXPECT_EQ(peer.lines.back(), "RETR /evil/..");
    EXPECT_EQ(ReadWholeFile(local.path("safe.txt")), "hello");
    EXPECT_FALSE(FileExists(home.path("outside.txt")));
    // local.dir() ends with a slash, so this is the very path the refused name would have reached.
    EXPECT_FALSE(FileExists(local.dir() + "../outside.txt"));
}

// A name with spaces is listed and fetched whole; a copy the server refuses
// leaves the local file of that name as it was.
TEST_F(FtpWindowTest, CopyFromHostKeepsTheLocalFileUntilTheCopyIsWhole) {
    ScriptedPeer peer;
    // The name holds a space, so taking a single word of the line as the name would lose part of
    // it. The size 5 matches "fresh".
    const std::string line = "-rw-r--r--   1 owner    group        5 Jan 01 00:00 my file.txt\r\n";
    peer.Send("220 ready\r\n").ExpectLine().Send("331 password\r\n").ExpectLine().Send("230 in\r\n");
    peer.ExpectLine().Send("250 ok\r\n");  // CWD /
    peer.ExpectLine().Send("200 ok\r\n").ExpectLine().Send("200 ok\r\n");  // TYPE A, PORT
    peer.ExpectLine().Send("150 listing\r\n").ConnectData().DataSend(line).DataClose().Send("226 done\r\n");
    peer.ExpectLine().Send("200 ok\r\n").ExpectLine().Send("200 ok\r\n");  // TYPE I, PORT
    peer.ExpectLine().Send("550 not now\r\n");  // RETR refused
    // The second copy therefore takes two commands, PORT and RETR, where the first took three.
    peer.ExpectLine().Send("200 ok\r\n");  // PORT: the type holds on the connection
    peer.ExpectLine().Send("150 sending\r\n").ConnectData().DataSend("fresh").DataClose().Send("226 done\r\n");
    ui.onPump = [&peer] {
        peer.Pump();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    // The old contents differ from the "fresh" the server sends later, so each check below tells
    // which copy is on the disk.
    local.write("my file.txt", "local copy");
    ASSERT_TRUE(localList()->ChangeTo(local.dir()));
    connect(peer.port());
    ASSERT_EQ(names(remote()), (std::vector<std::string>{"my file.txt"}));

    select(remote(), "my file.txt");
    ClickChild(view(), QString::number(CFTPView::kCopyFromHost));
    EXPECT_EQ(peer.lines.back(), "RETR /my file.txt");
    EXPECT_EQ(ReadWholeFile(local.path("my file.txt")), "local copy");
    // The whole directory is compared, so a refused copy may not leave a partial or temporary file
    // beside the old one.
    EXPECT_EQ(FilesIn(local.dir()), std::vector<std::string>{"my file.txt"});

    select(remote(), "my file.txt");
    ClickChild(view(), QString::number(CFTPView::kCopyFromHost));
    EXPECT_EQ(ReadWholeFile(local.path("my file.txt")), "fresh");
    // After a complete copy the new contents have the old name, and again nothing else remains.
    EXPECT_EQ(FilesIn(local.dir()), std::vector<std::string>{"my file.txt"});
}

TEST_F(FtpWindowTest, LocalPaneAndDriveLevel) {
    local.write("One.TXT", "1");
    local.write("two.txt", "2");
    ASSERT_TRUE(localList()->ChangeTo(local.dir()));
    // The pane shows the extension in lower case, One.TXT as One.txt, while the file on the disk
    // keeps its name. The steps below therefore select "One.TXT".
    EXPECT_EQ(names(localList()), (std::vector<std::string>{"", "One.txt", "two.txt"}));
    EXPECT_EQ(view()->findChild<QLabel*>("100")->text().toStdString() + "/", local.dir());

    // Rename within the directory; a name with "/" is refused.
    select(localList(), "One.TXT");
    EXPECT_TRUE(enabled(CFTPView::kLocalRename));
    answerName("IDD_FILENAME", "../escaped.txt");
    ClickChild(view(), QString::number(CFTPView::kLocalRename));
    // The old name still being there shows that the refused rename did not move the file.
    EXPECT_TRUE(FileExists(local.path("One.TXT")));
    select(localList(), "One.TXT");
    answerName("IDD_FILENAME", "uno.txt");
    ClickChild(view(), QString::number(CFTPView::kLocalRename));
    EXPECT_TRUE(FileExists(local.path("uno.txt")));

    // Make a directory (relative to the current one) and change into it.
    answerName("IDD_DIRNAME", "sub");
    ClickChild(view(), QString::number(CFTPView::kLocalMkDir));
    EXPECT_TRUE(DirectoryExists(local.path("sub")));
    answerName("IDD_DIRNAME", "sub");
    ClickChild(view(), QString::number(CFTPView::kLocalChDir));
    EXPECT_EQ(localList()->directory(), local.path("sub/"));
    emit localList()->itemDoubleClicked(localList()->item(0));  // the parent entry
    EXPECT_EQ(localList()->directory(), local.dir());

    // Delete both files, without a question.
    localList()->clearSelection();
    // select() clears the selection before each pick and would keep only the last file, so the
    // rows are selected directly.
    for (const char* n : {"uno.txt", "two.txt"}) localList()->item(localList()->RowOf(n))->setSelected(true);
    ClickChild(view(), QString::number(CFTPView::kLocalDelete));
    EXPECT_FALSE(FileExists(local.path("uno.txt")));
    EXPECT_FALSE(FileExists(local.path("two.txt")));

    // A directory in a multiple selection does not stay selected.
    localList()->clearSelection();
    local.write("three.txt", "3");
    // The file was written past the pane, so the directory has to be read again before RowOf can
    // find it.
    localList()->List();
    localList()->clearSelection();
    localList()->item(localList()->RowOf("three.txt"))->setSelected(true);
    // The file is selected already, so adding the directory makes the selection a multiple one and
    // the pane takes the directory out again.
    localList()->item(localList()->RowOf("sub"))->setSelected(true);
    EXPECT_FALSE(localList()->item(localList()->RowOf("sub"))->isSelected());
    // The directory that was taken out must not replace the file as the remembered name.
    EXPECT_EQ(localList()->rememberedName(), "three.txt");

    // The drive level lists the volumes; "/" leads back into a directory.
    localList()->SetVolumeSource([this] {
        // A fixed list keeps the test independent of the machine's own volumes. The second entry
        // makes the sandbox directory a volume root, so going up from it reaches the drive level
        // and not the directory above.
        return std::vector<ListEntry>{{kEntryDrive, kIconFixed, "/", "(/) Fixed disk"},
                                      {kEntryDrive, kIconFixed, local.dir(), "(" + local.dir() + ") Fixed disk"}};
    });
    emit localList()->itemDoubleClicked(localList()->item(0));  // parent of a volume root: the drive level
    // An empty directory stands for the drive level, which the label shows as "Desktop".
    EXPECT_EQ(localList()->directory(), "");
    EXPECT_EQ(view()->findChild<QLabel*>("100")->text(), "Desktop");
    EXPECT_EQ(names(localList()), (std::vector<std::string>{"(/) Fixed disk", "(" + local.dir() + ") Fixed disk"}));
    EXPECT_FALSE(enabled(CFTPView::kLocalDelete));
    // The drive level has no parent entry: row 0 is "/" and row 1 is the sandbox volume.
    emit localList()->itemDoubleClicked(localList()->item(1));
    EXPECT_EQ(localList()->directory(), local.dir());

    // The transfer mode starts at "Auto detect".
    EXPECT_EQ(view()->transferMode(), kModeAutomatic);
    view()->findChild<QRadioButton*>(QString::number(CFTPView::kRadioAscii))->setChecked(true);
    EXPECT_EQ(view()->transferMode(), kModeAscii);
    view()->findChild<QRadioButton*>(QString::number(CFTPView::kRadioBinary))->setChecked(true);
    EXPECT_EQ(view()->transferMode(), kModeBinary);
}

// Works on the dialog's fields directly, without showing it or running its own event loop; the
// result is read after Connect is clicked.
TEST_F(FtpWindowTest, ConnectionDialog) {
    FtpSetup second;
    second.name = "Other";
    // The missing host is what has to turn Connect off once this setup is chosen.
    second.host = "";
    second.user = "someone";
    config->values().ftpSetups.push_back(second);
    // push_back may move the setups in memory, so the reference to the first one is taken only
    // after the second was added.
    CFtpHostDialog dialog(window.get(), *config, config->values().ftpSetups[0]);
    auto* connectButton = dialog.findChild<QPushButton*>(QString::number(kDlgOk));
    auto* host = dialog.findChild<QLineEdit*>(QString::number(kDlgHost));
    EXPECT_TRUE(connectButton->isEnabled());
    EXPECT_EQ(host->maxLength(), 64);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QString::number(kDlgUser))->maxLength(), 32);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QString::number(kDlgTimeout))->maxLength(), 3);
    // Choosing another setup copies it into the fields; Connect needs a host.
    auto* names = dialog.findChild<QComboBox*>(QString::number(kDlgSetupName));
    ASSERT_EQ(names->count(), 2);
    // A combo box sends activated when the user picks an entry, not when code sets the index, so
    // the test sends it itself.
    emit names->activated(1);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QString::number(kDlgUser))->text(), "someone");
    EXPECT_FALSE(connectButton->isEnabled());
    host->setText("ftp.example.org");
    dialog.findChild<QLineEdit*>(QString::number(kDlgTimeout))->setText("45");
    EXPECT_TRUE(connectButton->isEnabled());
    // click() does nothing on a disabled button, so the dialog is accepted only because the host
    // typed above turned Connect on again.
    connectButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.setup().host.str(), "ftp.example.org");
    EXPECT_EQ(dialog.setup().name.str(), "Other");
    EXPECT_EQ(dialog.setup().timeout, 45);
}

TEST_F(FtpWindowTest, TheLocalListMovesToAProjectOpenedWhileTheWindowWasUp) {
    // The window came up at start-up, before the project was open.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // No directory has been chosen and no project is open, so the list is at the desktop level,
    // whose directory is empty.
    EXPECT_EQ(localList()->directory(), "");
    CDoc doc(*config, ui);
    doc.Create();
    ProjectSettings settings;
    settings.name = "Site";
    settings.path = local.path("site.prj");
    settings.target.name = "Main";
    doc.NewProject(settings);
    // The project's directory is the one that holds site.prj, so this is where the list has to end
    // up.
    ASSERT_EQ(doc.ProjectDirectory(), local.dir());
    App().project = &doc;
    // Another window had the focus; brought forward, the FTP window lists the
    // project directory instead of the desktop level.
    QWidget other;
    // The FTP window has to lose the focus first; activating a window that is already active would
    // bring no new activation.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    // The window system reports the activation some time after the request, so the test handles
    // events until the list has moved or the time is up.
    EXPECT_TRUE(PumpUntil([&] { return localList()->directory() == local.dir(); }, 2000))
        << "at " << localList()->directory();
    EXPECT_EQ(view()->findChild<QLabel*>("100")->text().toStdString() + "/", local.dir());
    // Once the user moved the list, a later activation leaves it where it is.
    ASSERT_TRUE(localList()->ChangeTo(home.dir()));
    // Showing the window again activates it once more while the project is still open. The list
    // staying at home.dir() is then due to the user's own move.
    window->hide();
    window->show();
    window->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(localList()->directory(), home.dir());
    App().project = nullptr;
}

// Compares the ink of each caption before and after the window is disabled, so no exact grey is
// laid down, only that the text stays about as visible.
TEST_F(FtpWindowTest, DirectoryLabelsStayReadableWhileATransferHoldsTheWindow) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The directory label needs a real path in it, or there would be no text to measure.
    ASSERT_TRUE(localList()->ChangeTo(local.dir()));
    QApplication::processEvents();
    std::vector<QWidget*> labels{view()->findChild<QLabel*>("100")};
    for (QGroupBox* box : view()->findChildren<QGroupBox*>()) labels.push_back(box);
    auto inkOf = [](QWidget* w) {
        // grab() also paints the children of a group box. Counting only its title line keeps their
        // greyed texts out of the caption's figure.
        const QImage picture = w->grab().toImage();
        // The caption: the top line of a group box, the whole of a label.
        const int height = qobject_cast<QGroupBox*>(w) ? QFontMetrics(w->font()).height() : picture.height();
        return InkIn(picture, QRect(0, 0, picture.width(), height));
    };
    std::vector<int> enabled;
    // Measured while the window is still enabled; enabled[i] belongs to labels[i] in the loop
    // below.
    for (QWidget* w : labels) enabled.push_back(inkOf(w));
    // A transfer disables the window while it runs.
    window->setEnabled(false);
    QApplication::processEvents();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(labels[i]->metaObject()->className());
        // An empty caption would pass the next check, since 0 * 10 >= 0 * 9, so this makes sure
        // there was text to begin with.
        EXPECT_GT(enabled[i], 20);
        // Nine tenths in whole numbers: a caption with 200 pixels of ink needs at least 180 when
        // disabled, as 180 * 10 equals 200 * 9.
        EXPECT_GE(inkOf(labels[i]) * 10, enabled[i] * 9) << "the caption fades away";
    }
    // The greyed controls still show their texts.
    for (QRadioButton* mode : view()->findChildren<QRadioButton*>()) {
        const QImage picture = mode->grab().toImage();
        QStyleOptionButton option;
        option.initFrom(mode);
        // The round mark leaves ink too, so the style is asked where the text begins and only the
        // part from there to the right is counted.
        const int textLeft = mode->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, mode).left();
        EXPECT_GT(InkIn(picture, QRect(textLeft, 0, picture.width() - textLeft, picture.height())), 10)
            << mode->text().toStdString();
    }
    SaveScreenshot(window.get(), "ftp_window_during_transfer");
    window->setEnabled(true);
}

// The same window over SFTP: an sftp:// setup with a key file, a real sshd.
TEST_F(FtpWindowTest, SessionOverSftp) {
    SshServer sshd(home.path("sshd/"), server.dir());
    ASSERT_TRUE(sshd.started());
    server.write("site/old page.htm", "<p>old</p>\n");
    local.write("Index.htm", "<h1>index</h1>\n");
    window->show();
    ASSERT_TRUE(localList()->ChangeTo(local.dir()));

    FtpSetup setup;
    setup.name = "Shell";
    setup.host = "sftp://127.0.0.1:" + std::to_string(sshd.port());
    setup.user = sshd.user();
    // No password is set: the key file alone has to log the user in.
    setup.keyFile = sshd.clientKey();
    setup.timeout = 10;
    // The question comes up inside ConnectWith, so its answer has to be waiting before the call.
    ui.answers.push_back(Answer::Yes);  // the unknown host key
    ASSERT_TRUE(view()->ConnectWith(setup));
    ASSERT_TRUE(view()->session().IsConnected());
    EXPECT_TRUE(window->toolbar()->button(0).pressed());

    UploadSettings settings;
    // Over SFTP the path is the absolute one on the disk, unlike the FTP server above, whose "/"
    // is the sandbox itself.
    ASSERT_TRUE(remote()->ChangeTo(server.path("site/"), settings));
    EXPECT_EQ(names(remote()), (std::vector<std::string>{"", "old page.htm"})) << "a name with a space, whole";

    select(localList(), "Index.htm");
    ASSERT_TRUE(enabled(CFTPView::kCopyToHost));
    ClickChild(view(), QString::number(CFTPView::kCopyToHost));
    // The upload's lower-case naming holds over SFTP too: Index.htm arrives as index.htm.
    EXPECT_EQ(ReadWholeFile(server.path("site/index.htm")), "<h1>index</h1>\n");
    EXPECT_GE(remote()->RowOf("index.htm"), 0);

    answerName("IDD_DIRNAME", "made");
    ClickChild(view(), QString::number(CFTPView::kRemoteMkDir));
    EXPECT_TRUE(DirectoryExists(server.path("site/made")));
    EXPECT_GE(remote()->RowOf("made"), 0);

    view()->Disconnect();
    EXPECT_FALSE(view()->session().IsConnected());
}
