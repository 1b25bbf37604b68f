// The web site import over HTTPS against nginx with a self-signed
// certificate on loopback: the certificate question, a site in folders
// with a port in the URL, [::1], and a plain site that moves to HTTPS.
#include "../project/project_fixture.h"
#include "base/cancel.h"
#include "base/log_reader.h"
#include "base/paths.h"
#include "base/program_dir.h"
#include "net/host_trust.h"
#include "net/net_settings.h"
#include "site/import_site.h"
#include "support/loopback.h"
#include "support/site_tree.h"
#include "support/test_certificates.h"
#include "support/web_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace sl;
using namespace sl::test;

namespace {

// Runs whole web site imports against an nginx server on loopback whose certificate is
// self-signed, then compares the fetched trees, the server's access logs, the questions asked and
// the remembered hosts. The fixture points the program directory at its own box and changes
// process-wide settings, which its destructor puts back. A test fills the served folder, makes a
// certificate, starts the server and queues the answers before it calls the import, because the
// question comes up during that call. The helpers after the fixture turn trees and log lines into
// maps that can be compared whole.
struct HttpsImport : ProjectWorld {
    std::string www = box.path("www/");
    std::string logs = box.path("nginx/");
    Target target = NamedTarget("Main");

    HttpsImport() {
        SetProgramDirectoryOverride(box.dir());
        SetDrainMilliseconds(10);
        // A cancel request is process-wide, so one left by an earlier test would otherwise reach
        // this import.
        ClearCancelRequest();
        EXPECT_TRUE(MakeDirectories(www));
        config->values().soundsOff = 1;
    }
    ~HttpsImport() {
        // The body of the destructor runs before the members and the base are destroyed, so the
        // box and its log can still be read here.
        if (::testing::Test::HasFailure()) {
            std::vector<LogEntry> entries;
            if (ReadLogFile(box.path("korbinet.log"), 2, entries))
                for (const LogEntry& e : entries) std::fprintf(stderr, "  log: %d %s\n", e.kind, e.text.c_str());
        }
        // These settings outlive the fixture; without the reset, later tests in the same process
        // would run with this box's directory and the short drain time.
        SetProgramDirectoryOverride("");
        ClearCancelRequest();
        SetDrainMilliseconds(1000);
    }
    // The directory must end in a slash, since the project file's name is appended to it directly.
    // Each call starts with a new document, so a test can import twice without the first project
    // showing up in the second. No port is handed to the import: the URL has to carry it.
    int import(const std::string& url, const std::string& projectDir) {
        EXPECT_TRUE(MakeDirectories(projectDir));
        doc = NewDoc();
        ProjectSettings s = ProjectRecord("Imported", projectDir + "site.prj", target);
        s.mode = ProjectSettings::kSiteImport;
        EXPECT_TRUE(s.importSource.assign(url));
        return ImportWebSite(*doc, s, nullptr);
    }
    // The lines of an access log in the "peers" format, or of "conns".
    std::vector<std::string> logLines(const std::string& name) const {
        std::vector<std::string> out;
        // A log that does not exist counts as one without lines.
        const std::string text = FileExists(logs + name) ? ReadWholeFile(logs + name) : std::string();
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            // A last line without a newline is still taken: "a\nb" gives "a" and "b", and then the
            // position lies past the end and the loop stops.
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }
    std::string accessLog(const std::string& name) const {
        return "    access_log " + logs + name +
            " peers;\n    types { text/html htm html; image/gif gif; "
            "image/png png; image/jpeg jpeg; }\n";
    }
};

// The files of a fetched tree beside the program's own (project, backup, thumbnails).
std::map<std::string, std::string> importedFiles(const std::string& dir) {
    std::map<std::string, std::string> out;
    // The project and its backup are left out in the top folder only, because the whole relative
    // name is compared; the thumbnail file is left out in every folder, because only its last part
    // is. The reference is not const so that the contents can be moved out of the temporary map.
    for (auto& [name, bytes] : TreeFiles(dir))
        if (name != "site.prj" && name != "site.bak" && FileNamePart(name) != "korbinet.thm")
            out.emplace(name, std::move(bytes));
    return out;
}

// Every file of the fixture, the home page under its local name.
std::map<std::string, std::string> expectedFiles(const std::string& fixture) {
    std::map<std::string, std::string> expected = TreeFiles(fixture);
    // The import stores the server's index.html as index.htm, so the contents are copied to the
    // new name before the old one is erased.
    expected["index.htm"] = expected["index.html"];
    expected.erase("index.html");
    return expected;
}

// "<remote address> <connection> <uri> <status>" lines: how often each uri came.
std::map<std::string, int> requestCounts(const std::vector<std::string>& lines) {
    std::map<std::string, int> counts;
    for (const std::string& line : lines) {
        const std::size_t first = line.find(' ');
        const std::size_t second = line.find(' ', first + 1);
        const std::size_t third = line.find(' ', second + 1);
        if (third == std::string::npos) continue;
        ++counts[line.substr(second + 1, third - second - 1) + " " + line.substr(third + 1)];
    }
    return counts;
}

NginxTls tlsOf(const CertificateFiles& cert) {
    NginxTls tls;
    tls.cert = cert.cert;
    tls.key = cert.key;
    return tls;
}

// The connection number of a "peers" access log line.
std::string connectionOf(const std::string& line) {
    const std::size_t first = line.find(' ');
    return first == std::string::npos ? std::string() : line.substr(first + 1, line.find(' ', first + 1) - first - 1);
}

TEST(SiteImportHttps, SiteInFoldersWithAPortArrivesWholeEachFileOnceAndTheCertificateIsRemembered) {
    HttpsImport w;
    const std::string fixture = std::string(SITELOOM_FIXTURES) + "/sites/upload_tree";
    ASSERT_TRUE(CopyTree(fixture, w.www, std::time(nullptr) - 3600));
    const CertificateFiles cert = MakeSelfSigned(w.box.dir(), "site", "IP:127.0.0.1");
    ASSERT_FALSE(cert.cert.empty());
    // Declared after the fixture, so the server object is destroyed before the box that holds its
    // pages and logs.
    WebServer server = WebServer::Nginx(w.www, w.logs, w.accessLog("access.log"), tlsOf(cert));
    ASSERT_TRUE(server.started());
    const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/index.html";

    w.ui.answers = {Answer::Yes};
    ASSERT_EQ(w.import(url, w.box.path("first/")), 1);
    ASSERT_EQ(w.ui.questions.size(), 1u);
    EXPECT_NE(w.ui.questions[0].find("Subject: CN=site"), std::string::npos) << w.ui.questions[0];
    EXPECT_EQ(importedFiles(w.box.path("first/")), expectedFiles(fixture));
    // Each file once, all on one kept connection.
    const std::vector<std::string> lines = w.logLines("access.log");
    std::map<std::string, int> expectedCounts;
    // The server's own names are expected here, so the home page is index.html, unlike in the tree
    // on disk.
    for (const auto& [name, bytes] : TreeFiles(fixture)) expectedCounts["/" + name + " 200"] = 1;
    EXPECT_EQ(requestCounts(lines), expectedCounts);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_EQ(connectionOf(line), connectionOf(lines[0])) << line;
    TrustedHosts store;
    ASSERT_TRUE(store.Load());
    ASSERT_EQ(store.lines().size(), 1u);
    // Searching backwards from position 0 makes this a test of the beginning only; the fingerprint
    // that follows differs with each certificate made.
    EXPECT_EQ(store.lines()[0].rfind("tls 127.0.0.1:" + std::to_string(server.port()) + " SHA256:", 0), 0u);

    // Remembered: the next import asks nothing.
    ASSERT_EQ(w.import(url, w.box.path("second/")), 1);
    // The list of questions runs on over both imports, so a count still at one means that the
    // second asked nothing.
    EXPECT_EQ(w.ui.questions.size(), 1u);
    EXPECT_EQ(importedFiles(w.box.path("second/")), expectedFiles(fixture));
    EXPECT_TRUE(w.ui.messages.empty());
}

TEST(SiteImportHttps, RefusedOrChangedCertificateSendsNothingAndWritesNothing) {
    HttpsImport w;
    w.box.write("www/index.htm", "<HTML><TITLE>Home</TITLE><A HREF=\"a.htm\">a</A></HTML>");
    w.box.write("www/a.htm", "<HTML><TITLE>A</TITLE></HTML>");
    const CertificateFiles cert = MakeSelfSigned(w.box.dir(), "site", "IP:127.0.0.1");
    ASSERT_FALSE(cert.cert.empty());
    WebServer server = WebServer::Nginx(w.www, w.logs, w.accessLog("access.log"), tlsOf(cert));
    ASSERT_TRUE(server.started());
    const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/index.htm";
    const std::string key = "127.0.0.1:" + std::to_string(server.port());

    w.ui.answers = {Answer::No};
    EXPECT_EQ(w.import(url, w.box.path("refused/")), 0);
    EXPECT_EQ(w.ui.questions.size(), 1u);
    // The helper creates the directory before the import starts, so it is there but must hold no
    // file.
    EXPECT_TRUE(TreeFiles(w.box.path("refused/")).empty());
    EXPECT_FALSE(FileExists(w.box.path("trusted_hosts")));
    ASSERT_FALSE(w.ui.messages.empty());
    EXPECT_NE(w.LastMessage().find("The certificate of " + key), std::string::npos) << w.LastMessage();
    EXPECT_NE(w.LastMessage().find("was not trusted"), std::string::npos) << w.LastMessage();

    // Another certificate remembered for the host: refused without a question.
    TrustedHosts store;
    ASSERT_TRUE(store.Load());
    // A made-up fingerprint of 64 times "a" stands for this host and port, so the server's real
    // certificate disagrees with the remembered one.
    ASSERT_TRUE(store.Remember({TrustKind::Tls, "127.0.0.1", server.port(), "SHA256:" + std::string(64, 'a'), "old"}));
    // A Yes is ready on purpose: if the import did ask, the count of questions below would rise to
    // two.
    w.ui.answers = {Answer::Yes};
    // Cleared so that the last message below can only come from the second import.
    w.ui.messages.clear();
    EXPECT_EQ(w.import(url, w.box.path("changed/")), 0);
    EXPECT_EQ(w.ui.questions.size(), 1u);
    EXPECT_TRUE(TreeFiles(w.box.path("changed/")).empty());
    EXPECT_NE(w.LastMessage().find("siteloom-cli trust forget " + key), std::string::npos) << w.LastMessage();
    // No request reached the server either time.
    EXPECT_TRUE(w.logLines("access.log").empty());
}

TEST(SiteImportHttps, Ipv6LoopbackInBrackets) {
    if (!Ipv6LoopbackAvailable()) GTEST_SKIP() << "::1 cannot be bound here";
    HttpsImport w;
    w.box.write("www/index.htm", "<HTML><TITLE>Home</TITLE><A HREF=\"sub/b.htm\">b</A><IMG SRC=\"pic.gif\"></HTML>");
    w.box.write("www/sub/b.htm", "<HTML><TITLE>B</TITLE><A HREF=\"../index.htm\">home</A></HTML>");
    w.box.write("www/pic.gif", std::string(9000, 'g'));
    // The name is "IP:" followed by the address "::1".
    const CertificateFiles cert = MakeSelfSigned(w.box.dir(), "six", "IP:::1");
    ASSERT_FALSE(cert.cert.empty());
    NginxTls tls = tlsOf(cert);
    tls.ipv6 = true;
    WebServer server = WebServer::Nginx(w.www, w.logs, w.accessLog("access.log"), tls);
    ASSERT_TRUE(server.started());
    w.ui.answers = {Answer::Yes};
    ASSERT_EQ(w.import("https://[::1]:" + std::to_string(server.port()) + "/index.htm", w.box.path("p/")), 1);
    EXPECT_EQ(ReadWholeFile(w.box.path("p/sub/b.htm")), ReadWholeFile(w.www + "sub/b.htm"));
    EXPECT_EQ(ReadWholeFile(w.box.path("p/pic.gif")), std::string(9000, 'g'));
    const std::vector<std::string> lines = w.logLines("access.log");
    // The home page, the linked page and the picture; the link back to the home page brings no
    // second request.
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("::1 ", 0), 0u) << line;
    TrustedHosts store;
    ASSERT_TRUE(store.Load());
    ASSERT_EQ(store.lines().size(), 1u);
    // The store writes the address in brackets to set it apart from the port, while the access log
    // above has it bare.
    EXPECT_EQ(store.lines()[0].rfind("tls [::1]:" + std::to_string(server.port()) + " ", 0), 0u);
}

TEST(SiteImportHttps, PlainSiteThatMovesToHttpsIsFollowedThere) {
    HttpsImport w;
    w.box.write("www/site/index.htm", "<HTML><TITLE>Home</TITLE><A HREF=\"a.htm\">a</A><IMG SRC=\"img/p.png\"></HTML>");
    w.box.write("www/site/a.htm", "<HTML><TITLE>A</TITLE><A HREF=\"index.htm\">home</A></HTML>");
    w.box.write("www/site/img/p.png", std::string(5000, 'p'));
    const CertificateFiles cert = MakeSelfSigned(w.box.dir(), "site", "IP:127.0.0.1");
    ASSERT_FALSE(cert.cert.empty());
    NginxTls tls = tlsOf(cert);
    tls.plainRedirect = true;
    // The plain side logs to a file of its own, so the requests before and after the move can be
    // counted apart.
    tls.plainLines = w.accessLog("plain.log");
    WebServer server = WebServer::Nginx(w.www, w.logs, w.accessLog("tls.log"), tls);
    ASSERT_TRUE(server.started());
    ASSERT_NE(server.plainPort(), 0);
    w.ui.answers = {Answer::Yes};
    ASSERT_EQ(w.import("http://127.0.0.1:" + std::to_string(server.plainPort()) + "/site/index.htm", w.box.path("p/")),
              1);
    // The folder of the first page is the base of the import, so "/site/a.htm" lands as "a.htm"
    // directly in the project directory, without "site/".
    EXPECT_EQ(ReadWholeFile(w.box.path("p/index.htm")), ReadWholeFile(w.www + "site/index.htm"));
    EXPECT_EQ(ReadWholeFile(w.box.path("p/a.htm")), ReadWholeFile(w.www + "site/a.htm"));
    EXPECT_EQ(ReadWholeFile(w.box.path("p/img/p.png")), std::string(5000, 'p'));
    // One plain request, answered by the move; the rest over TLS, once each.
    EXPECT_EQ(requestCounts(w.logLines("plain.log")), (std::map<std::string, int>{{"/site/index.htm 301", 1}}));
    EXPECT_EQ(
        requestCounts(w.logLines("tls.log")),
        (std::map<std::string, int>{{"/site/index.htm 200", 1}, {"/site/a.htm 200", 1}, {"/site/img/p.png 200", 1}}));
    // One answer covers all three files fetched over TLS.
    EXPECT_EQ(w.ui.questions.size(), 1u);
}

}  // namespace
