// FTP over TLS against a real server on loopback (pyftpdlib's TLS handler
// with a self-signed certificate, TLS required on the control and the data
// connections): the certificate question before the log-on, transfers in
// both modes under TLS with the session resumed, and the refusals, each with
// nothing sent that the server would have needed TLS for.
#include "base/paths.h"
#include "base/program_dir.h"
#include "net/host_trust.h"
#include "net_fixture.h"
#include "support/loopback.h"
#include "support/test_certificates.h"

#include <algorithm>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sl::test {
namespace {

struct Ftps : NetTest {
    std::string root, commands;
    CertificateFiles cert;
    std::unique_ptr<PeerProcess> server;

    void SetUp() override {
        NetTest::SetUp();
        SetProgramDirectoryOverride(box.dir());
        root = box.path("server/");
        commands = box.path("commands.log");
        ASSERT_TRUE(MakeDirectories(root));
        cert = MakeSelfSigned(box.dir(), "loop", "IP:127.0.0.1");
        ASSERT_FALSE(cert.cert.empty());
    }
    void TearDown() override {
        SetProgramDirectoryOverride("");
        NetTest::TearDown();
    }
    // Starts the server (TLS with `cert` unless `plain`); false when it did not start.
    bool start(std::vector<std::string> options, bool plain = false) {
        std::vector<std::string> argv{"/usr/bin/python3", PeerPath("ftp_server.py"), "--command-log", commands};
        if (!plain) argv.insert(argv.end(), {"--tls", cert.cert, cert.key});
        argv.insert(argv.end(), options.begin(), options.end());
        for (const char* a : {root.c_str(), "webmaster", "s3cret"}) argv.emplace_back(a);
        server = std::make_unique<PeerProcess>(argv);
        return server->started();
    }
    std::string host() const { return "ftps://127.0.0.1:" + std::to_string(server->port()); }
    FtpSetup setup(bool passive = true) const {
        FtpSetup s;
        s.passive = passive;
        s.host = host();
        s.user = "webmaster";
        s.password = "s3cret";
        s.timeout = 5;
        return s;
    }
    // The commands the server saw, without arguments, in order.
    std::vector<std::string> verbs() const {
        std::vector<std::string> out;
        const std::string all = ReadWholeFile(commands);
        for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
            out.push_back(all.substr(at, all.find_first_of(" \n", at) - at));
        return out;
    }
    bool saw(const std::string& verb) const {
        const std::vector<std::string> all = verbs();
        return std::find(all.begin(), all.end(), verb) != all.end();
    }
    // A file sent, listed, fetched back, each over a data connection under TLS.
    void roundTrip(CHost& session) {
        const std::string binary("GIF89a\r\n\0\xff", 10);
        ASSERT_TRUE(session.SendFile(box.write("local/logo.gif", binary), "logo.gif", kModeBinary));
        EXPECT_EQ(ReadWholeFile(root + "logo.gif"), binary);
        std::vector<std::string> lines;
        ASSERT_TRUE(session.ListDirectory("", lines));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("logo.gif"), std::string::npos);
        ASSERT_TRUE(session.ReceiveFile("logo.gif", box.path("back.gif"), kModeBinary));
        EXPECT_EQ(ReadWholeFile(box.path("back.gif")), binary);
    }
};

TEST_F(Ftps, RefusedCertificateSendsNoLogOnAndATrustedOneIsRemembered) {
    ASSERT_TRUE(start({}));
    {
        CHost session(ui);
        ui.answers = {Answer::No};
        EXPECT_FALSE(session.ConnectFtp(setup()));
        EXPECT_FALSE(session.IsConnected());
    }
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_NE(ui.questions[0].find("Subject: CN=loop"), std::string::npos) << ui.questions[0];
    EXPECT_FALSE(log.Matching("was not trusted; the connection is closed and nothing was sent").empty());
    EXPECT_EQ(verbs(), std::vector<std::string>{"AUTH"});

    {
        CHost session(ui);
        ui.answers = {Answer::Yes};
        ASSERT_TRUE(session.ConnectFtp(setup()));
        roundTrip(session);
        session.DisconnectFtp();
        // Three data connections, each resuming the control connection's
        // session (every session starts a new log).
        EXPECT_EQ(log.Matching(", session resumed").size(), 3u);
    }
    EXPECT_EQ(ui.questions.size(), 2u);
    const std::vector<std::string> expected{"AUTH", "USER", "PASS", "PBSZ", "PROT"};
    const std::vector<std::string> all = verbs();
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(all.begin() + 1, all.begin() + 6), expected);

    // Remembered: the next session asks nothing.
    CHost session(ui);
    ASSERT_TRUE(session.ConnectFtp(setup()));
    std::vector<std::string> lines;
    EXPECT_TRUE(session.ListDirectory("", lines));
    session.DisconnectFtp();
    EXPECT_EQ(ui.questions.size(), 2u);
}

TEST_F(Ftps, LargeUploadsArriveWhole) {
    // Larger than the socket buffers: the end of the upload is still in
    // flight when the file is done, while the server's TLS session tickets
    // wait unread on the same connection.
    std::string bytes(2 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::string local = box.write("local/big.bin", bytes);
    ASSERT_TRUE(start({"--allow-active"}));
    ui.answers = {Answer::Yes};
    for (const bool passive : {true, false}) {
        CHost session(ui);
        ASSERT_TRUE(session.ConnectFtp(setup(passive)));
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(session.SendFile(local, "big.bin", kModeBinary)) << passive;
            EXPECT_TRUE(ReadWholeFile(root + "big.bin") == bytes) << (passive ? "passive" : "active") << " " << round;
        }
        session.DisconnectFtp();
    }
}

TEST_F(Ftps, ChangedCertificateIsRefusedWithTheWayToForgetIt) {
    ASSERT_TRUE(start({}));
    TrustedHosts store(box.path("trusted_hosts"));
    ASSERT_TRUE(store.Load());
    ASSERT_TRUE(store.Remember({TrustKind::Tls, "127.0.0.1", server->port(), "SHA256:" + std::string(64, '0'), "old"}));
    CHost session(ui);
    ui.answers = {Answer::Yes};
    EXPECT_FALSE(session.ConnectFtp(setup()));
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_FALSE(log.Matching("siteloom-cli trust forget 127.0.0.1:" + std::to_string(server->port())).empty());
    EXPECT_EQ(verbs(), std::vector<std::string>{"AUTH"});
}

TEST_F(Ftps, ServerWithoutTlsIsRefusedBeforeTheLogOn) {
    ASSERT_TRUE(start({}, true));
    CHost session(ui);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(session.ConnectFtp(setup()));
    // The lone 500 is the answer: no wait for the time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    EXPECT_FALSE(session.IsConnected());
    EXPECT_FALSE(log.Matching("does not offer TLS (AUTH TLS answered 500").empty());
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(verbs(), std::vector<std::string>{"AUTH"});
}

TEST_F(Ftps, ActiveModeCarriesTlsAndItsRefusalSaysToGoPassive) {
    ui.answers = {Answer::Yes};
    ASSERT_TRUE(start({"--allow-active"}));
    {
        CHost session(ui);
        ASSERT_TRUE(session.ConnectFtp(setup(false)));
        roundTrip(session);
        session.DisconnectFtp();
        EXPECT_EQ(log.Matching(", session resumed").size(), 3u);
    }
    EXPECT_TRUE(saw("PORT"));
    EXPECT_FALSE(saw("EPSV"));

    server.reset();
    ::unlink(commands.c_str());
    ASSERT_TRUE(start({}));
    ui.answers = {Answer::Yes};
    CHost session(ui);
    ASSERT_TRUE(session.ConnectFtp(setup(false)));
    EXPECT_FALSE(session.SendFile(box.write("local/a.htm", "a"), "a.htm", kModeBinary));
    EXPECT_FALSE(log.Matching("FTP PORT command failed: the server refuses active mode (502: Command not implemented.)")
                     .empty());
    EXPECT_FALSE(log.Matching("switch the FTP setup to passive transfers (siteloom-cli: --passive)").empty());
    // One refusal is the answer: PORT is not tried again, nor STOR sent.
    EXPECT_EQ(log.Matching("the server refuses active mode").size(), 1u);
    EXPECT_FALSE(saw("STOR"));
    session.DisconnectFtp();
}

TEST_F(Ftps, Ipv6HostIsCheckedAndRememberedInBrackets) {
    if (!Ipv6LoopbackAvailable()) GTEST_SKIP() << "this machine has no IPv6 loopback address ::1";
    cert = MakeSelfSigned(box.dir(), "loop6", "IP:::1");
    ASSERT_FALSE(cert.cert.empty());
    ASSERT_TRUE(start({"--address", "::1"}));
    FtpSetup s = setup();
    const std::string port = std::to_string(server->port());
    s.host = "ftps://[::1]:" + port;
    ui.answers = {Answer::Yes};
    CHost session(ui);
    ASSERT_TRUE(session.ConnectFtp(s));
    roundTrip(session);
    session.DisconnectFtp();
    EXPECT_TRUE(saw("EPSV"));
    EXPECT_NE(ReadWholeFile(box.path("trusted_hosts")).find("tls [::1]:" + port + " SHA256:"), std::string::npos);
}

TEST_F(Ftps, DataConnectionWithAnotherCertificateFailsItsTransferOnly) {
    const CertificateFiles other = MakeSelfSigned(box.dir(), "other", "IP:127.0.0.1");
    ASSERT_FALSE(other.cert.empty());
    ASSERT_TRUE(start({"--data-tls", other.cert, other.key}));
    ui.answers = {Answer::Yes};
    CHost session(ui);
    ASSERT_TRUE(session.ConnectFtp(setup()));
    EXPECT_FALSE(session.SendFile(box.write("local/a.htm", "page"), "a.htm", kModeBinary));
    EXPECT_FALSE(log.Matching("showed another certificate than its control connection").empty());
    EXPECT_NE(ReadWholeFile(root + "a.htm"), "page");
    // Not tried again, and the control connection still answers in step:
    // the server's word on the failed transfer was read, not left for PWD.
    int stores = 0;
    for (const std::string& v : verbs()) stores += v == "STOR";
    EXPECT_EQ(stores, 1);
    std::string directory;
    EXPECT_TRUE(session.PrintDirectory(directory));
    EXPECT_EQ(directory, "/");
    EXPECT_EQ(ui.questions.size(), 1u);
    session.DisconnectFtp();
}

}  // namespace
}  // namespace sl::test
