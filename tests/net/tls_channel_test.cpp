// TLS on session sockets against a real TLS server on loopback: the
// certificate question, the remembered and the changed certificate, a
// certificate the CA store vouches for, lines read and sent through TLS.
#include "net/host_trust.h"
#include "net/socket_io.h"
#include "net/socket_session.h"
#include "net/tls_channel.h"

#include "base/program_dir.h"
#include "net_support.h"
#include "support/captured_log.h"
#include "support/test_certificates.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace sl {
namespace {

// Checks which certificates StartTls accepts, asks about or refuses, and that lines pass through
// the encrypted channel, with a Python echo server running as a process of its own. Open connects,
// hands the socket to a SocketSession and starts TLS on it; Echo then sends one line and reads one
// back. The trusted hosts file lies in the program directory, so a ProgramDirScope must stand
// before the first Open and last as long as the test. Every connection gets a new session while
// one FakeUi serves the whole test, so its question count tells which connections asked.
struct ProgramDirScope {
    explicit ProgramDirScope(const std::string& dir) { SetProgramDirectoryOverride(dir); }
    ~ProgramDirScope() { SetProgramDirectoryOverride(""); }
};

// A connected socket to 127.0.0.1:port, or -1.
int ConnectLoopback(int port, UiServices& ui) {
    int fd = CreateTcpSocket(AF_INET);
    in_addr loopback{};
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && !ConnectWait(fd, loopback, port, ui)) CloseSocket(fd);
    return fd;
}

TlsResult Open(SocketSession& session, int port, const std::string& host = "127.0.0.1") {
    const int fd = ConnectLoopback(port, session.ui());
    if (fd < 0) return TlsResult::Failed;
    session.AttachControl(fd);
    return StartTls(fd, TlsStart{host, port, 10, -1}, session.ui());
}

// Sends a line through the session and reads the echo back.
std::string Echo(SocketSession& session, const std::string& text) {
    // The failure texts cannot match an expected echo, so a failed comparison shows which half
    // went wrong.
    if (!session.SendLine(session.control(), text)) return "(send failed)";
    std::string line;
    if (session.ReadLine(session.control(), line, 10) != ReadResult::Ok) return "(read failed)";
    return line;
}

TEST(TlsChannel, SelfSignedCertificateIsAskedRememberedAndRefusedWhenChanged) {
    test::CapturedLog log;
    test::Sandbox box;
    ProgramDirScope home(box.dir());
    const test::CertificateFiles cert = test::MakeSelfSigned(box.dir(), "loop", "IP:127.0.0.1");
    ASSERT_FALSE(cert.cert.empty());
    test::PeerProcess server({"/usr/bin/python3", test::PeerPath("tls_echo_server.py"), cert.cert, cert.key});
    ASSERT_TRUE(server.started());
    test::FakeUi ui;
    {
        SocketSession session(ui);
        ui.answers = {Answer::No};
        EXPECT_EQ(Open(session, server.port()), TlsResult::Untrusted);
        // After a No the socket must not be left with TLS on it.
        EXPECT_FALSE(HasTls(session.control()));
    }
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_NE(ui.questions[0].find("Subject: CN=loop"), std::string::npos) << ui.questions[0];
    {
        SocketSession session(ui);
        ui.answers = {Answer::Yes};
        ASSERT_EQ(Open(session, server.port()), TlsResult::Ok);
        EXPECT_TRUE(HasTls(session.control()));
        EXPECT_EQ(Echo(session, "hello over TLS"), "echo: hello over TLS");
        session.Drain(session.control());  // no drain on TLS: the next line still arrives
        EXPECT_EQ(Echo(session, "second"), "echo: second");
    }
    {
        SocketSession session(ui);  // remembered: no question, Ok
        ASSERT_EQ(Open(session, server.port()), TlsResult::Ok);
        EXPECT_EQ(Echo(session, "again"), "echo: again");
    }
    // One question for the No and one for the Yes. The third connection added none, because only
    // the Yes was remembered.
    EXPECT_EQ(ui.questions.size(), 2u);

    // Another certificate remembered for this host and port: refused unasked.
    TrustedHosts store(box.path("trusted_hosts"));
    ASSERT_TRUE(store.Load());
    // Uses the same kind, host and port as the entry the Yes stored, so the next connection finds
    // a fingerprint that is not the server's.
    ASSERT_TRUE(store.Remember({TrustKind::Tls, "127.0.0.1", server.port(), "SHA256:" + std::string(64, '0'), "old"}));
    {
        SocketSession session(ui);
        // A Yes stands ready, so the refusal below cannot come from a missing answer.
        ui.answers = {Answer::Yes};
        EXPECT_EQ(Open(session, server.port()), TlsResult::Untrusted);
    }
    EXPECT_EQ(ui.questions.size(), 2u);
    bool forgetHint = false;
    for (const auto& line : log.lines()) {
        forgetHint = forgetHint || line.text.find("siteloom-cli trust forget 127.0.0.1:") != std::string::npos;
    }
    EXPECT_TRUE(forgetHint);
}

TEST(TlsChannel, CertificateOfTheCaStoreIsTrustedOnlyForItsOwnName) {
    test::CapturedLog log;
    test::Sandbox box;
    ProgramDirScope home(box.dir());
    const test::CertificateFiles ca = test::MakeAuthority(box.dir(), "test-ca");
    const test::CertificateFiles cert = test::MakeSignedBy(ca, box.dir(), "server", "IP:127.0.0.1,DNS:localhost");
    ASSERT_FALSE(cert.cert.empty());
    // OpenSSL takes its default CA file from this variable, so it has to be set before the first
    // connection. It is unset at the end because it would otherwise reach later tests in this
    // process.
    ASSERT_EQ(::setenv("SSL_CERT_FILE", ca.cert.c_str(), 1), 0);
    test::PeerProcess server({"/usr/bin/python3", test::PeerPath("tls_echo_server.py"), cert.cert, cert.key});
    ASSERT_TRUE(server.started());
    test::FakeUi ui;
    struct Case {
        const char* host;  // the name the certificate is checked against
        bool asked;
    };
    for (const Case c :
         {Case{"127.0.0.1", false}, Case{"localhost", false}, Case{"127.0.0.2", true}, Case{"other.example", true}}) {
        SocketSession session(ui);
        // Questions pile up over the rounds, so each round counts only those added since this
        // point.
        const std::size_t before = ui.questions.size();
        // Assigning replaces an answer left over from a round that asked nothing. The No also
        // keeps an asked certificate from being remembered.
        ui.answers = {Answer::No};
        const TlsResult result = Open(session, server.port(), c.host);
        EXPECT_EQ(result, c.asked ? TlsResult::Untrusted : TlsResult::Ok) << c.host;
        EXPECT_EQ(ui.questions.size() - before, c.asked ? 1u : 0u) << c.host;
        if (result == TlsResult::Ok) {
            EXPECT_EQ(Echo(session, c.host), std::string("echo: ") + c.host);
        }
    }
    ::unsetenv("SSL_CERT_FILE");
}

}  // namespace
}  // namespace sl
