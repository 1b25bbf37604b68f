// SFTP against a server on loopback that logs on by password alone (sshd
// can check passwords only of the system's accounts) and that can break a
// connection or stall.
#include "base/paths.h"
#include "base/program_dir.h"
#include "net/sftp_session.h"
#include "net_fixture.h"
#include "support/peer_process.h"
#include "support/ssh_server.h"

#include <chrono>

namespace sl::test {
namespace {

constexpr const char* kUser = "webmaster";
constexpr const char* kPassword = "tulip & 7 crows";

struct PasswordSftp : NetTest {
    std::string root;
    std::unique_ptr<PeerProcess> server;
    void SetUp() override {
        NetTest::SetUp();
        SetProgramDirectoryOverride(box.dir());  // the trusted hosts file goes to the sandbox
        root = box.path("server");
        ASSERT_TRUE(MakeDirectories(root + "/"));
        const std::string hostKey = box.path("host_key");
        ASSERT_TRUE(MakeKeyPair(hostKey));
        server = std::make_unique<PeerProcess>(std::vector<std::string>{
            "/usr/bin/python3", std::string(SITELOOM_SOURCE_DIR) + "/tests/peers/sftp_password_server.py", "--break",
            "broken.bin", "--stall", "stalled.bin", root, kUser, kPassword, hostKey});
        ASSERT_TRUE(server->started());
    }
    void TearDown() override {
        server.reset();
        SetProgramDirectoryOverride("");
        NetTest::TearDown();
    }
    FtpSetup setup(const std::string& password) const {
        FtpSetup s;
        s.host = "sftp://127.0.0.1:" + std::to_string(server->port());
        s.user = kUser;
        s.password = password;
        s.timeout = 10;
        return s;
    }
};

TEST_F(PasswordSftp, TheRightPasswordLogsOnAndTheSessionWorks) {
    CHost host(ui);
    ui.answers.push_back(Answer::Yes);  // trust the host key
    ASSERT_TRUE(host.ConnectFtp(setup(kPassword)));
    EXPECT_TRUE(host.overSsh());
    ASSERT_TRUE(host.SendFile(box.write("local/index.html", "<p>home</p>"), "index.html", 0));
    EXPECT_EQ(ReadWholeFile(root + "/index.html"), "<p>home</p>");
    ASSERT_TRUE(host.ReceiveFile("index.html", box.path("back.html"), 0));
    EXPECT_EQ(ReadWholeFile(box.path("back.html")), "<p>home</p>");
    host.DisconnectFtp();
    // The password is sent, never written down.
    EXPECT_EQ(ReadWholeFile(log.path).find("tulip"), std::string::npos);
}

TEST_F(PasswordSftp, AWrongOrMissingPasswordIsRefusedWithItsReason) {
    const struct Case {
        const char* password;
        const char* reason;
    } cases[] = {
        {"tulip & 7 crow", "the host refused the password"},
        {"", "no key file, ssh-agent or password to offer"},
    };
    ui.answers.push_back(Answer::Yes);  // trust the host key on the first log-on
    for (const Case& c : cases) {
        CHost host(ui);
        EXPECT_FALSE(host.ConnectFtp(setup(c.password))) << c.reason;
        EXPECT_FALSE(host.IsConnected()) << c.reason;
        EXPECT_FALSE(log.Matching(std::string("Login failed for user \"webmaster\": ") + c.reason).empty()) << c.reason;
    }
    EXPECT_EQ(ReadWholeFile(log.path).find("crow"), std::string::npos);
}

// The server closes the connection in the middle of a download: the
// session ends cleanly, and no part of the file is kept.
TEST_F(PasswordSftp, AConnectionBrokenDuringADownloadEndsTheSession) {
    ASSERT_TRUE(WriteWholeFile(root + "/broken.bin", std::string(300 * 1024, 'b')));
    CHost host(ui);
    ui.answers.push_back(Answer::Yes);
    ASSERT_TRUE(host.ConnectFtp(setup(kPassword)));
    EXPECT_FALSE(host.ReceiveFile("broken.bin", box.path("broken.bin"), 0));
    EXPECT_FALSE(log.Matching("Error receiving file from the SFTP server").empty());
    EXPECT_FALSE(host.IsConnected());
    EXPECT_FALSE(FileExists(box.path("broken.bin")));
}

// The server never answers the opening of a file: the window's messages
// are pumped all the while, and a cancel or the setup's time-out ends the
// wait, long before the server would answer, with the connection closed; a
// new one then works.
TEST_F(PasswordSftp, AStalledServerLeavesTheWindowAliveAndTheWaitEnds) {
    const struct Case {
        const char* what;
        bool cancel;
        int timeout;
        const char* logged;
    } cases[] = {
        {"a cancel", true, 10, "4 Cancelled: the SFTP connection is closed to end the wait for the server"},
        {"the time-out", false, 1,
         "1 Unable to create the host file: the server did not answer within the time-out; the connection is "
         "closed (\"/stalled.bin\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHost host(ui);
        FtpSetup s = setup(kPassword);
        s.timeout = c.timeout;
        ui.answers.push_back(Answer::Yes);  // the host key, the first time
        ASSERT_TRUE(host.ConnectFtp(s));
        ui.answers.clear();
        ui.messages.clear();
        const std::string local = box.write("local/stalled.bin", "never arrives");
        int pumps = 0;
        ui.onPump = [&] {
            if (++pumps == 25 && c.cancel) RequestCancel();
        };
        const int changesBefore = ui.sessionStateChanges;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(host.SendFile(local, "stalled.bin", 0));
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(pumps, 25);
        EXPECT_LT(waited, std::chrono::seconds(c.timeout / 2 + 4)) << "the server answers after a minute";
        EXPECT_TRUE(log.Has(c.logged));
        EXPECT_EQ(ui.messages.size(), c.cancel ? 0U : 1U);  // a cancel is no error
        EXPECT_FALSE(host.IsConnected());
        EXPECT_GT(ui.sessionStateChanges, changesBefore);

        ui.onPump = nullptr;
        ClearCancelRequest();
        s.timeout = 10;
        ASSERT_TRUE(host.ConnectFtp(s));
        ASSERT_TRUE(host.SendFile(box.write("local/after.htm", c.what), "after.htm", 0));
        EXPECT_EQ(ReadWholeFile(root + "/after.htm"), c.what);
    }
}

}  // namespace
}  // namespace sl::test
