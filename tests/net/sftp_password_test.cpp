// SFTP against a server on loopback that logs on by password alone (sshd
// can check passwords only of the system's accounts) and that can break a
// connection or stall.
#include "base/paths.h"
#include "base/program_dir.h"
#include "net/sftp_session.h"
#include "net_fixture.h"
#include "support/peer_process.h"
#include "support/ssh_server.h"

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

}  // namespace
}  // namespace sl::test
