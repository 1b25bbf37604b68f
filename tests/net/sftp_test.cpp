// SFTP sessions through CHost against a real OpenSSH sshd on loopback.
#include "base/paths.h"
#include "base/program_dir.h"
#include "net/host_trust.h"
#include "net/sftp_session.h"
#include "net/transfer_progress.h"
#include "net_fixture.h"
#include "support/ssh_server.h"

#include <algorithm>
#include <sys/stat.h>

namespace sl::test {
namespace {

// Drives CHost against a live sshd whose files lie under root, so what a call returns can be
// checked against what the server's directory really holds, read straight from disk. The RealSftp
// fixture starts a fresh server for each test and keeps the trusted hosts file in the sandbox, so
// every test begins with an unknown host key. Connect queues the Yes for that key, while tests
// about refusals queue their own answers and call ConnectFtp directly. Within a test the steps
// build on each other: the current directory, the files sent and the remembered key carry over.
// The last test needs no server and checks name resolution alone.
int modeOf(const std::string& path) {
    struct stat st {};
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. A
    // failed stat gives -1, which no masked mode can equal.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Uses lstat, so a symbolic link counts as existing even when its target is gone.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

struct RealSftp : NetTest {
    std::string root;
    std::unique_ptr<SshServer> server;
    void SetUp() override {
        NetTest::SetUp();
        // The trusted hosts file goes to the sandbox.
        SetProgramDirectoryOverride(box.dir());
        root = box.path("server");
        ASSERT_TRUE(MakeDirectories(root + "/"));
        server = std::make_unique<SshServer>(box.path("sshd/"), root);
        ASSERT_TRUE(server->started());
    }
    void TearDown() override {
        server.reset();
        SetProgramDirectoryOverride("");
        NetTest::TearDown();
    }
    // The host goes into the URL as given, with the port after a colon, so an IPv6 address must
    // come in its brackets. Tests that need another key replace keyFile in the returned copy.
    FtpSetup setup(const std::string& host = "127.0.0.1") const {
        FtpSetup s;
        s.host = "sftp://" + host + ":" + std::to_string(server->port());
        s.user = server->user();
        s.keyFile = server->clientKey();
        s.timeout = 10;
        return s;
    }
    // Connects, trusting the host key when asked.
    bool Connect(CHost& host, const FtpSetup& s) {
        // Queued before the call because the question comes up while ConnectFtp is still running.
        ui.answers.push_back(Answer::Yes);
        return host.ConnectFtp(s);
    }
    bool hostKeyAsked() const {
        // Only the start of the question is compared, since the rest depends on the server and its
        // key.
        for (const std::string& q : ui.questions)
            if (q.find("Unknown host identity: The host key of ") == 0) return true;
        return false;
    }
};

// One session walks through the whole life of a file: upload, replace, change mode, rename, list,
// fetch, delete. Later names are relative to the directory the earlier ChangeDirectory calls left.
TEST_F(RealSftp, FilesDirectoriesAndPermissionsReachTheServer) {
    CHost host(ui);
    ASSERT_TRUE(Connect(host, setup()));
    EXPECT_TRUE(host.IsConnected());
    EXPECT_TRUE(host.overSsh());
    EXPECT_TRUE(hostKeyAsked());
    std::string start;
    ASSERT_TRUE(host.PrintDirectory(start));
    EXPECT_EQ(start, root);

    UploadSettings settings;
    // Permissions are decimal numbers whose digits read as the octal mode: 711 here becomes 0711
    // on the server, and 604 further down becomes 0604.
    settings.dirPerm = 711;
    // One Yes covers both missing levels, and the mode checks below show that each level gets
    // dirPerm.
    ui.answers.push_back(Answer::Yes);
    ASSERT_TRUE(host.ChangeDirectory("site/img", settings));  // two levels missing: made on request
    EXPECT_TRUE(host.directoryCreated());
    EXPECT_EQ(ui.questions.back(), "Upload project: Host directory \"site/img\"\r\ndoes not exist. Create it now?");
    EXPECT_EQ(modeOf(root + "/site"), 0711);
    EXPECT_EQ(modeOf(root + "/site/img"), 0711);

    // Every byte as it is, whatever the mode asked: SFTP has no ASCII transfers.
    const std::string binary("GIF89a\r\n\0\xff\r\x1a", 12);
    const std::string text = "<p>a</p>\r\n<p>b</p>\n";
    ASSERT_TRUE(host.SendFile(box.write("local/logo.gif", binary), "logo.gif", kModeAutomatic));
    // The current directory is site/img, so "../index.htm" lands in site.
    ASSERT_TRUE(host.SendFile(box.write("local/index.htm", text), "../index.htm", kModeAscii));
    EXPECT_EQ(ReadWholeFile(root + "/site/img/logo.gif"), binary);
    EXPECT_EQ(ReadWholeFile(root + "/site/index.htm"), text);

    // A second copy replaces the first, and no scratch file stays behind.
    ASSERT_TRUE(host.SendFile(box.write("local/index2.htm", "new"), "/" + root.substr(1) + "/site/index.htm", 0));
    EXPECT_EQ(ReadWholeFile(root + "/site/index.htm"), "new");
    // The exact list matters: a leftover scratch file would show up as a third name.
    EXPECT_EQ(FilesIn(root + "/site/"), (std::vector<std::string>{"img", "index.htm"}));

    ASSERT_TRUE(host.SetPermissions("logo.gif", 604, settings));
    EXPECT_EQ(modeOf(root + "/site/img/logo.gif"), 0604);

    // From here on plain names refer to site, no longer to site/img.
    ASSERT_TRUE(host.ChangeDirectory("..", settings));
    ASSERT_TRUE(host.PrintDirectory(start));
    EXPECT_EQ(start, root + "/site");
    ASSERT_TRUE(host.Rename("index.htm", "my page.htm"));
    std::vector<std::string> lines;
    ASSERT_TRUE(host.ListDirectory("", lines));
    ASSERT_EQ(lines.size(), 2u);
    // The server's order is not relied on. After sorting, the file comes first because '-' sorts
    // before the 'd' of a directory line.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines[0].substr(0, 10), "-rw-r--r--");
    // The last 12 characters are the name's 11 and the space before it, which shows that a name
    // with a space in it is listed whole.
    EXPECT_EQ(lines[0].substr(lines[0].size() - 12), " my page.htm");
    EXPECT_NE(lines[0].find(" 3 "), std::string::npos);  // the size
    EXPECT_EQ(lines[1].substr(0, 10), "drwx--x--x");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 4), " img");

    const std::string got = box.path("fetched/page.htm");
    ASSERT_TRUE(MakeDirectories(box.path("fetched/")));
    // Asks for ASCII mode, yet the bytes must arrive unchanged, as with the uploads.
    ASSERT_TRUE(host.ReceiveFile("my page.htm", got, kModeAscii));
    EXPECT_EQ(ReadWholeFile(got), "new");
    EXPECT_EQ(FilesIn(box.path("fetched/")), std::vector<std::string>{"page.htm"});

    ASSERT_TRUE(host.MakeDirectory("empty"));
    EXPECT_TRUE(exists(root + "/site/empty"));
    ASSERT_TRUE(host.Delete("my page.htm"));
    EXPECT_FALSE(exists(root + "/site/my page.htm"));
    host.DisconnectFtp();
    EXPECT_FALSE(host.IsConnected());
}

TEST_F(RealSftp, FailuresAreReportedAndLeaveNothingBehind) {
    CHost host(ui);
    ASSERT_TRUE(Connect(host, setup()));
    UploadSettings settings;
    // A missing file, a missing directory, a refused answer to the question.
    EXPECT_FALSE(host.ReceiveFile("no such file", box.path("x"), 0));
    // A failed download must not leave an empty local file either.
    EXPECT_FALSE(exists(box.path("x")));
    EXPECT_FALSE(log.Matching("Unable to open the host file: no such file or directory").empty());
    EXPECT_FALSE(host.ChangeDirectory("missing", settings));  // the question is answered No
    EXPECT_FALSE(exists(root + "/missing"));
    EXPECT_FALSE(host.Delete("absent"));
    EXPECT_FALSE(host.SendFile(box.path("not there"), "gone.htm", 0));
    EXPECT_FALSE(exists(root + "/gone.htm"));
    // A name with a line break is refused before anything is sent.
    EXPECT_FALSE(host.MakeDirectory("bad\r\nname"));
    EXPECT_FALSE(log.Matching("holds a line break; the SFTP mkdir command was not sent").empty());
    // None of the refusals above may cost the connection, which the transfers below go on using.
    EXPECT_TRUE(host.IsConnected());

    // A transfer cancelled half-way returns false and leaves neither the
    // file nor its scratch copy on the server.
    const std::string big(4 * 1024 * 1024, 'x');
    int pumps = 0;
    ui.onPump = [&pumps] {
        if (++pumps == 3) RequestCancel();
    };
    EXPECT_FALSE(host.SendFile(box.write("local/big.bin", big), "big.bin", 0));
    // The callback holds a reference to the local pumps, so it is taken off before that variable
    // goes out of scope.
    ui.onPump = nullptr;
    // The cancel request lies outside the host object and has to be cleared before the next
    // transfer.
    ClearCancelRequest();
    EXPECT_FALSE(exists(root + "/big.bin"));
    // An empty root also proves that the earlier failed calls left nothing there.
    EXPECT_EQ(FilesIn(root + "/"), std::vector<std::string>{});
    // Sends the same local file over the same connection, to show that a cancelled transfer leaves
    // the session usable.
    ASSERT_TRUE(host.SendFile(box.path("local/big.bin"), "big.bin", 0));
    EXPECT_EQ(ReadWholeFile(root + "/big.bin"), big);
}

// Four connections share one trust file, and each block relies on what the one before left in it:
// nothing after the No, the key after the Yes, and then a key that no longer fits.
TEST_F(RealSftp, HostKeyRefusedRememberedAndChanged) {
    const std::string trustFile = box.path("trusted_hosts");
    {
        CHost host(ui);
        ui.answers.push_back(Answer::No);
        EXPECT_FALSE(host.ConnectFtp(setup()));
        EXPECT_FALSE(host.IsConnected());
        // A refusal is not stored, so the next block is asked again.
        EXPECT_FALSE(exists(trustFile));
        EXPECT_FALSE(log.Matching("was not trusted; the connection is closed and nothing was sent").empty());
        EXPECT_TRUE(log.Matching("Logged on over SFTP").empty());
    }
    {
        CHost host(ui);
        ASSERT_TRUE(Connect(host, setup()));
        host.DisconnectFtp();
        const std::string line = ReadWholeFile(trustFile);
        // rfind with position 0 tests only whether the line starts with this text. The entry names
        // the protocol, host and port ahead of the fingerprint.
        EXPECT_EQ(line.rfind("ssh 127.0.0.1:" + std::to_string(server->port()) + " SHA256:", 0), 0u) << line;
        EXPECT_NE(line.find(" ssh-ed25519"), std::string::npos);
    }
    {
        // Remembered: no question this time.
        ui.questions.clear();
        CHost host(ui);
        ASSERT_TRUE(host.ConnectFtp(setup()));
        EXPECT_TRUE(ui.questions.empty());
        host.DisconnectFtp();
    }
    // The trust file still holds the key accepted in the second block, so the server now presents
    // one that contradicts it.
    ASSERT_TRUE(server->RestartWithNewHostKey());
    {
        CHost host(ui);
        ui.answers.push_back(Answer::Yes);  // must not be asked
        EXPECT_FALSE(host.ConnectFtp(setup()));
        EXPECT_FALSE(host.IsConnected());
        EXPECT_FALSE(log.Matching("has changed since it was trusted").empty());
        EXPECT_FALSE(log.Matching("siteloom-cli trust forget 127.0.0.1:" + std::to_string(server->port())).empty());
    }
}

TEST_F(RealSftp, LogOnRefusals) {
    struct Case {
        const char* what;
        std::string keyFile;
        std::string message;
    } cases[] = {
        {"a key the server does not know", server->strangerKey(),
         "Login failed for user \"" + server->user() + "\": the host refused the key file \"" + server->strangerKey() +
             "\""},
        {"a key file that is missing", box.path("no key"), "Unable to open file"},
        {"a file that is no key", box.write("not_a_key", "hello\n"), "is not a private key that can be read"},
    };
    // The log gathers the lines of all rounds, so each case looks for a text of its own that an
    // earlier round could not have left.
    for (const Case& c : cases) {
        CHost host(ui);
        FtpSetup s = setup();
        s.keyFile = c.keyFile;
        ui.answers.push_back(Answer::Yes);
        EXPECT_FALSE(host.ConnectFtp(s)) << c.what;
        EXPECT_FALSE(host.IsConnected()) << c.what;
        EXPECT_FALSE(log.Matching(c.message).empty()) << c.what;
    }
}

TEST_F(RealSftp, AnEncryptedKeyAsksForItsPassphraseWhichIsNeverLogged) {
    FtpSetup s = setup();
    s.keyFile = server->lockedKey();
    {
        CHost host(ui);
        ui.answers.push_back(Answer::Yes);
        EXPECT_FALSE(host.ConnectFtp(s));  // no passphrase given
        EXPECT_FALSE(log.Matching("is not a private key that can be read (or its passphrase was not given)").empty());
    }
    // Checked before the second attempt, which asks for the passphrase again.
    ASSERT_EQ(ui.secretPrompts.size(), 1u);
    EXPECT_EQ(ui.secretPrompts[0], "SFTP key file: The key file \"" + s.keyFile + "\" needs its passphrase:");
    {
        CHost host(ui);
        ui.secrets.push_back(SshServer::kKeyPassphrase);
        ASSERT_TRUE(host.ConnectFtp(s));  // the host key is remembered by now
        host.DisconnectFtp();
    }
    // An empty queue proves that the passphrase was really handed over. Without that, its absence
    // from the log would show nothing.
    EXPECT_TRUE(ui.secrets.empty());
    EXPECT_TRUE(log.Matching(SshServer::kKeyPassphrase).empty());
    EXPECT_EQ(ReadWholeFile(log.path).find("sesame"), std::string::npos);
}

TEST_F(RealSftp, Ipv6Loopback) {
    if (!server->ipv6()) GTEST_SKIP() << "::1 is not available";
    CHost host(ui);
    ASSERT_TRUE(Connect(host, setup("[::1]")));
    EXPECT_FALSE(log.Matching("[::1]").empty());
    ASSERT_TRUE(host.SendFile(box.write("local/a.htm", "v6"), "a.htm", 0));
    EXPECT_EQ(ReadWholeFile(root + "/a.htm"), "v6");
    host.DisconnectFtp();
    // The trust entry keeps the brackets, which set the address apart from the port after it.
    EXPECT_NE(ReadWholeFile(box.path("trusted_hosts")).find("ssh [::1]:"), std::string::npos);
}

TEST(SftpNames, RelativeNamesResolveAgainstTheCurrentDirectory) {
    FakeUi ui;
    TransferProgress progress(ui);
    SftpSession session(ui, progress);
    // Unconnected, the current directory is the root.
    struct Case {
        const char* path;
        const char* resolved;
    } cases[] = {{"", "/"}, {"a", "/a"}, {"a/./b/", "/a/b"}, {"a/../../b", "/b"}, {"//x//y", "/x/y"}, {"..", "/"}};
    // Empty parts and "." are dropped, and ".." stops at the root: in "a/../../b" the first ".."
    // undoes a, the second has nothing left to undo, and b gives "/b".
    for (const Case& c : cases) EXPECT_EQ(session.Resolve(c.path), c.resolved) << c.path;
}

}  // namespace
}  // namespace sl::test
