// siteloom-cli over FTP with TLS (ftps:// hosts) against a real server on
// loopback: pyftpdlib's TLS handler with a self-signed certificate, TLS
// required on the control and the data connections, passive transfers only.
// The certificate question is answered headless (--yes, --no, the default
// No); a whole site in folders is uploaded; ftp ls, get and put.
#include "base/paths.h"
#include "net/net_support.h"
#include "support/cli_runner.h"
#include "support/site_tree.h"
#include "support/test_certificates.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace sl::test {
namespace {

// Runs the command-line program against an FTP server process and judges each run from three
// sides: its exit status and messages, the files under server/, and the log of commands the server
// received. A test calls start() before host() or ftp(), because both need the port of the running
// server. State passes from run to run through trusted_hosts in the sandbox: a --yes run writes
// it, later runs rely on it, and the first test finally edits it to force a refusal. The steps
// within a test therefore cannot be reordered.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Member order matters: stored and commands are built from box, so box comes first, and server
// comes last so that it is destroyed before the sandbox whose files it uses.
struct FtpsCli : ::testing::Test {
    Sandbox box;
    const std::string fixture = std::string(SITELOOM_FIXTURES) + "/sites/upload_tree";
    const std::string stored = box.path("stored.txt");
    const std::string commands = box.path("commands.log");
    CertificateFiles cert;
    std::unique_ptr<PeerProcess> server;

    void SetUp() override {
        ASSERT_TRUE(MakeDirectories(box.path("server/")));
        ASSERT_FALSE(box.write("pw.txt", "s3cret\n").empty());
        // The certificate names the same address that host() builds, so what is left to ask about
        // is that it is self-signed.
        cert = MakeSelfSigned(box.dir(), "loop", "IP:127.0.0.1");
        ASSERT_FALSE(cert.cert.empty());
    }
    // Without tls the certificate pair is left out of the arguments and the same server speaks
    // plain FTP. The caller has to check the result, since a failed start is only returned.
    bool start(bool tls = true) {
        std::vector<std::string> argv{"/usr/bin/python3", PeerPath("ftp_server.py"), "--command-log", commands};
        if (tls) argv.insert(argv.end(), {"--tls", cert.cert, cert.key});
        argv.insert(argv.end(), {box.path("server/"), "webmaster", "s3cret", stored});
        server = std::make_unique<PeerProcess>(argv);
        return server->started();
    }
    std::string host() const { return "ftps://127.0.0.1:" + std::to_string(server->port()); }
    // The arguments follow a global option, so they may begin with another one, such as --yes,
    // ahead of the command. Output and errors come back apart, which lets the tests look for
    // refusals in err alone.
    CliResult cli(const std::string& args) const { return RunCliApart(box.dir(), "--drain-ms 0 " + args, box.dir()); }
    std::string ftp(const std::string& action) const {
        return "ftp " + action + " --host " + host() +
            " --user webmaster --password-file pw.txt --timeout 10 --passive";
    }
};

TEST_F(FtpsCli, UploadAsksForTheCertificateRemembersItAndRefusesAChangedOne) {
    // The copies are dated an hour back, so a page written later in the test is clearly newer than
    // the rest.
    ASSERT_TRUE(CopyTree(fixture, box.path("site"), std::time(nullptr) - 3600));
    ASSERT_TRUE(start());
    // The host, user, password file and passive mode are given once here and kept in the project;
    // the uploads below name nothing but site.prj.
    const CliResult made =
        cli("import-dir site --project site/site.prj --name Tree --remote-dir /www/"
            " --home-local index.html --home-remote index.html --ftp-host " +
            host() + " --passive --ftp-user webmaster --ftp-password-file pw.txt --ftp-timeout 10");
    ASSERT_EQ(made.status, 0) << made.out << made.err;

    // Not trusted: by default (the message says how to trust it) and with --no.
    for (const char* answer : {"", "--no "}) {
        const CliResult refused = cli(std::string(answer) + "upload site/site.prj");
        EXPECT_EQ(refused.status, 2) << answer;
        EXPECT_TRUE(has(refused.err, "was not trusted; the connection is closed and nothing was sent")) << refused.err;
        EXPECT_TRUE(has(refused.err, "--yes")) << refused.err;
    }
    // Two refused runs leave one AUTH TLS each. No USER or PASS follows, so the login never
    // reached the server.
    EXPECT_EQ(ReadWholeFile(commands), "AUTH TLS\nAUTH TLS\n");
    EXPECT_EQ(ReadWholeFile(stored), "");
    EXPECT_TRUE(TreeFiles(box.path("server/")).empty());

    const CliResult up = cli("--yes upload site/site.prj");
    ASSERT_EQ(up.status, 0) << up.out << up.err;
    // Compared with the fixture and not with site/, which by now also holds site.prj.
    EXPECT_EQ(TreeFiles(box.path("server/www")), TreeFiles(fixture));
    const std::string trusted = ReadWholeFile(box.path("trusted_hosts"));
    EXPECT_TRUE(has(trusted, "tls 127.0.0.1:" + std::to_string(server->port()) + " SHA256:")) << trusted;

    // Remembered: a changed page goes without --yes.
    ASSERT_FALSE(box.write("site/about.htm", "<p>changed</p>\n").empty());
    const CliResult again = cli("upload site/site.prj");
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(ReadWholeFile(box.path("server/www/about.htm")), "<p>changed</p>\n");

    // Every page changed, sent over three TLS connections at once, each resuming its own session.
    std::size_t pages = 0;
    // The names come from the fixture, so site.prj is left alone, and ".htm" matches ".html" names
    // too.
    for (const auto& [name, bytes] : TreeFiles(fixture)) {
        if (name.find(".htm") == std::string::npos) continue;
        const std::string path = box.path("site/" + name);
        ASSERT_TRUE(WriteWholeFile(path, ReadWholeFile(path) + "<!-- second -->\n"));
        // The last upload was moments ago, so the time is set 30 seconds ahead to make the page
        // count as changed even on a coarse clock.
        std::filesystem::last_write_time(path,
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(30));
        ++pages;
    }
    const CliResult parallel = cli("upload site/site.prj --connections 3");
    ASSERT_EQ(parallel.status, 0) << parallel.out << parallel.err;
    EXPECT_TRUE(has(parallel.out, std::to_string(pages) + " files,")) << parallel.out;
    // The fixture no longer matches the edited pages, so it supplies just the names and the bytes
    // are compared with site/. Files that were not resent are checked as well.
    for (const auto& [name, bytes] : TreeFiles(fixture)) {
        EXPECT_EQ(ReadWholeFile(box.path("server/www/" + name)), ReadWholeFile(box.path("site/" + name))) << name;
    }

    // Another certificate remembered for the host: refused even with --yes,
    // with the command that forgets the old one.
    const std::size_t at = trusted.find("SHA256:") + 7;
    ASSERT_TRUE(WriteWholeFile(box.path("trusted_hosts"),
                               trusted.substr(0, at) + std::string(64, '0') + trusted.substr(at + 64)));
    // The log grows over all runs, so it is saved here to show that the refused run adds exactly
    // one AUTH TLS.
    const std::string before = ReadWholeFile(commands);
    ASSERT_FALSE(box.write("site/about.htm", "<p>changed again</p>\n").empty());
    // Newer than the upload before, even within the same second.
    std::filesystem::last_write_time(box.path("site/about.htm"),
                                     std::filesystem::file_time_type::clock::now() + std::chrono::minutes(1));
    const CliResult changed = cli("--yes upload site/site.prj");
    EXPECT_EQ(changed.status, 2);
    EXPECT_TRUE(has(changed.err, "has changed since it was trusted")) << changed.err;
    EXPECT_TRUE(has(changed.err, "siteloom-cli trust forget 127.0.0.1:" + std::to_string(server->port())))
        << changed.err;
    EXPECT_EQ(ReadWholeFile(commands), before + "AUTH TLS\n");
    // The page still holds the first change plus the line added for the parallel upload, so
    // "changed again" did not arrive.
    EXPECT_EQ(ReadWholeFile(box.path("server/www/about.htm")), "<p>changed</p>\n<!-- second -->\n");
}

TEST_F(FtpsCli, FtpListsGetsAndPutsOverTls) {
    ASSERT_TRUE(start());
    // The length is given because the ninth byte is a NUL, at which a plain C string would end
    // after 8 bytes. The CR LF pair and the lone LF would show a transfer that converts line ends.
    const std::string binary("\x89PNG\r\n\x1a\n\0\xff", 10);
    ASSERT_FALSE(box.write("logo.png", binary).empty());
    // Only this first command needs --yes; ls and get below run without it because the certificate
    // is then remembered.
    const CliResult put = cli("--yes " + ftp("put logo.png"));
    ASSERT_EQ(put.status, 0) << put.err;
    EXPECT_EQ(ReadWholeFile(box.path("server/logo.png")), binary);
    const CliResult ls = cli(ftp("ls"));
    ASSERT_EQ(ls.status, 0) << ls.err;
    EXPECT_TRUE(has(ls.out, "logo.png")) << ls.out;
    const CliResult get = cli(ftp("get logo.png back.png"));
    ASSERT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(ReadWholeFile(box.path("back.png")), binary);
    const std::string log = ReadWholeFile(commands);
    // PROT P is what asks for encryption of the data connections, and PBSZ has to come before it.
    EXPECT_TRUE(has(log, "PBSZ 0\nPROT P\n")) << log;
}

TEST_F(FtpsCli, AServerWithoutTlsIsRefusedBeforeTheUserName) {
    ASSERT_TRUE(start(false));
    // --yes answers the certificate question, but here no certificate is ever offered, so it must
    // not turn into consent to an unencrypted login.
    const CliResult r = cli("--yes " + ftp("ls"));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.err, "does not offer TLS (AUTH TLS answered 500")) << r.err;
    EXPECT_TRUE(has(r.err, "no user name or password was sent")) << r.err;
    EXPECT_EQ(ReadWholeFile(commands), "AUTH TLS\n");
}

}  // namespace
}  // namespace sl::test
