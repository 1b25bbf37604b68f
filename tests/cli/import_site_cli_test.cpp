// siteloom-cli import-site against a real web server on loopback.
#include "base/paths.h"
#include "support/cli_runner.h"
#include "support/sandbox.h"
#include "support/test_certificates.h"
#include "support/web_server.h"

#include <gtest/gtest.h>

using sl::test::CliResult;
using sl::test::Sandbox;
using sl::test::WebServer;

namespace {

// Serves small sites from the sandbox over a real web server, lets import-site fetch them, and
// checks the exit status, the printed text and the files left on disk. Status 0 means everything
// was fetched, 1 that some page failed while the rest was imported, and 2 that the import was
// refused or the host could not be reached. The certificate test carries trusted_hosts from one
// run to the next, so its runs depend on their order. Each of its successful or refused imports is
// checked in a project directory where no earlier import left files.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Puts the command name before args, so options that belong ahead of it, such as --yes and --no,
// cannot be passed here; the certificate test calls RunCli itself for those. Error messages are
// looked for in out too.
CliResult importSite(const Sandbox& box, const std::string& args) {
    return sl::test::RunCli(box.dir(), "--drain-ms 0 import-site " + args, box.dir());
}

TEST(ImportSiteCli, FetchesTheSiteIntoANewProject) {
    Sandbox box;
    // The page reaches its parts in three ways: a relative link, an image in a folder, and an
    // absolute address without a port. The last one can be fetched from this server only if the
    // port from --port is applied to it.
    box.write("www/index.htm",
              "<HTML><TITLE>Home</TITLE><A HREF=\"a.htm\">a</A><IMG SRC=\"pics/logo.gif\">"
              "<A HREF=\"http://127.0.0.1/own.htm\">own</A></HTML>");
    // Links back to index.htm, so the import must cope with a circle of pages.
    box.write("www/a.htm", "<HTML><TITLE>A</TITLE><A HREF=\"index.htm\">home</A></HTML>");
    box.write("www/own.htm", "<HTML><TITLE>Own</TITLE></HTML>");
    box.write("www/pics/logo.gif", sl::test::ReadWholeFile(std::string(SITELOOM_FIXTURES) + "/images/bw1_60x40.gif"));
    WebServer server = WebServer::Python(box.path("www"));
    ASSERT_TRUE(server.started());
    const std::string port = std::to_string(server.port());

    CliResult made =
        importSite(box, "127.0.0.1/index.htm --project out/site --name Demo --remote-dir /www --port " + port);
    ASSERT_EQ(made.status, 0) << made.out;
    EXPECT_TRUE(has(made.out, "Created " + box.path("out/site.prj") + ": ")) << made.out;
    CliResult info = sl::test::RunCli(box.dir(), "info out/site.prj", box.dir());
    // Without --site-url the site's own absolute address is followed too.
    for (const std::string& line :
         {"document " + box.path("out/index.htm") + " \"Home\"", "document " + box.path("out/a.htm") + " \"A\"",
          "document " + box.path("out/own.htm") + " \"Own\"", "image    " + box.path("out/pics/logo.gif"),
          std::string("site URL http://127.0.0.1/")})
        EXPECT_TRUE(has(info.out, line)) << line << "\n" << info.out;

    // A page that is gone: the rest is imported, the failure printed, status 1.
    box.write("www/index.htm", "<HTML><A HREF=\"gone.htm\">x</A><A HREF=\"a.htm\">a</A></HTML>");
    CliResult partly = importSite(box, "http://127.0.0.1/index.htm --project again.prj --name Again --port " + port);
    EXPECT_EQ(partly.status, 1) << partly.out;
    EXPECT_TRUE(has(partly.out, "GET on \"/gone.htm\" failed: Error 404")) << partly.out;
    // again.prj lies at the top of the sandbox, so its pages land there and not in out/.
    EXPECT_TRUE(sl::FileExists(box.path("a.htm")));
}

TEST(ImportSiteCli, RefusesWhatItCannotImport) {
    Sandbox box;
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"ftp://127.0.0.1/ --project p.prj --name P", "only http:// and https:// addresses can be imported"},
        {"http://127.0.0.1/ --project p.prj", "import-site needs --project FILE and --name NAME"},
        {"http://127.0.0.1/ --project p.prj --name P --port 0", "--port needs a port number"},
        {"http://127.0.0.1/ --project p.prj --name P --bogus 1", "unknown option --bogus"},
        {"--project p.prj --name P", "import-site takes one URL"},
    };
    // No server runs during these cases, so each refusal must come from reading the arguments,
    // with its own message and not a connection error.
    for (const auto& c : cases) {
        CliResult r = importSite(box, c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(has(r.out, c.says)) << c.args << "\n" << r.out;
    }
    // One check after the loop is enough, since every case that names a project names p.prj.
    EXPECT_FALSE(sl::FileExists(box.path("p.prj")));

    // Nothing listens on the port any more.
    WebServer server = WebServer::Python(box.path(""));
    ASSERT_TRUE(server.started());
    const std::string port = std::to_string(server.port());
    // Starting and then stopping a server gives a port that was usable a moment ago and now has no
    // listener, without relying on a fixed number that another program might hold. The port is
    // read before the stop.
    server.Stop();
    CliResult r = importSite(box, "http://127.0.0.1/index.htm --project p.prj --name P --port " + port);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(has(r.out, "Unable to contact host")) << r.out;
}

// An https:// site with a certificate no CA vouches for: refused without
// --yes (nothing written), trusted and remembered with it, refused once
// another certificate is remembered for the host.
TEST(ImportSiteCli, HttpsSiteCertificateIsAQuestion) {
    Sandbox box;
    box.write("www/index.htm", "<HTML><TITLE>Home</TITLE><A HREF=\"a.htm\">a</A></HTML>");
    box.write("www/a.htm", "<HTML><TITLE>A</TITLE></HTML>");
    // The certificate is made for the address in the URL, so the name matches and the missing CA
    // is what raises the question.
    const sl::test::CertificateFiles cert = sl::test::MakeSelfSigned(box.dir(), "site", "IP:127.0.0.1");
    ASSERT_FALSE(cert.cert.empty());
    sl::test::NginxTls tls;
    tls.cert = cert.cert;
    tls.key = cert.key;
    WebServer server = WebServer::Nginx(box.path("www"), box.path("nginx/"), "", tls);
    ASSERT_TRUE(server.started());
    const std::string port = std::to_string(server.port());
    const std::string url = "https://127.0.0.1:" + port + "/index.htm";

    // The empty string stands for giving no answer, which must end just like --no.
    for (const char* answers : {"", "--no "}) {
        CliResult r = sl::test::RunCli(
            box.dir(), std::string(answers) + "--drain-ms 0 import-site " + url + " --project out/p.prj --name P",
            box.dir());
        EXPECT_EQ(r.status, 2) << answers << r.out;
        EXPECT_TRUE(has(r.out, "The certificate of 127.0.0.1:" + port)) << r.out;
        EXPECT_TRUE(has(r.out, "--yes")) << r.out;
        EXPECT_TRUE(has(r.out, "siteloom-cli trust")) << r.out;
        EXPECT_FALSE(sl::FileExists(box.path("out/p.prj")));
        EXPECT_FALSE(sl::FileExists(box.path("out/index.htm")));
        // A refusal must not be remembered either, or the --yes run below would not start from an
        // unknown host.
        EXPECT_FALSE(sl::FileExists(box.path("trusted_hosts")));
    }

    CliResult yes = sl::test::RunCli(
        box.dir(), "--yes --drain-ms 0 import-site " + url + " --project out/p.prj --name P", box.dir());
    ASSERT_EQ(yes.status, 0) << yes.out;
    // a.htm is found only through the link in index.htm, so this shows that the trust given once
    // holds for the requests after the first.
    EXPECT_EQ(sl::test::ReadWholeFile(box.path("out/a.htm")), sl::test::ReadWholeFile(box.path("www/a.htm")));
    const std::string trusted = sl::test::ReadWholeFile(box.path("trusted_hosts"));
    // Searching backwards from position 0 can match only at the start, so this tests that the file
    // begins with the entry.
    EXPECT_EQ(trusted.rfind("tls 127.0.0.1:" + port + " SHA256:", 0), 0u) << trusted;

    // Remembered: the default answer is not asked for.
    CliResult again = importSite(box, url + " --project again/p.prj --name P");
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_TRUE(sl::FileExists(box.path("again/a.htm")));

    // Another certificate remembered for the host: refused even with --yes.
    box.write("trusted_hosts", "tls 127.0.0.1:" + port + " SHA256:" + std::string(64, 'b') + " CN=old\n");
    CliResult changed = sl::test::RunCli(
        box.dir(), "--yes --drain-ms 0 import-site " + url + " --project changed/p.prj --name P", box.dir());
    EXPECT_EQ(changed.status, 2) << changed.out;
    EXPECT_TRUE(has(changed.out, "has changed")) << changed.out;
    // The host is named with its port, as in the stored entry, so the printed command can be used
    // as it stands.
    EXPECT_TRUE(has(changed.out, "siteloom-cli trust forget 127.0.0.1:" + port)) << changed.out;
    EXPECT_FALSE(sl::FileExists(box.path("changed/p.prj")));
    EXPECT_FALSE(sl::FileExists(box.path("changed/index.htm")));
}

}  // namespace
