// The web site import against real web servers on loopback.
#include "../project/project_fixture.h"
#include "base/cancel.h"
#include "base/log_reader.h"
#include "base/paths.h"
#include "site/import_site.h"
#include "net/net_settings.h"
#include "support/site_tree.h"
#include "support/web_server.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sl;
using namespace sl::test;

namespace {

struct SiteImport : ProjectWorld {
    std::string www = box.path("www/");  // what the server serves
    std::string proj = box.path("proj/");  // the new project's directory
    Target target = NamedTarget("Main");

    SiteImport() {
        SetDrainMilliseconds(10);
        ClearCancelRequest();
        EXPECT_TRUE(MakeDirectories(www));
        EXPECT_TRUE(MakeDirectories(proj));
        config->values().soundsOff = 1;
    }
    ~SiteImport() {
        if (::testing::Test::HasFailure())
            for (const std::string& line : logLines()) std::fprintf(stderr, "  log: %s\n", line.c_str());
        ClearCancelRequest();
        SetDrainMilliseconds(1000);
    }
    void serve(const std::string& name, const std::string& contents) const { box.write("www/" + name, contents); }
    int import(const std::string& url, int port) {
        ProjectSettings s = ProjectRecord("Imported", proj + "site.prj", target);
        s.mode = ProjectSettings::kSiteImport;
        EXPECT_TRUE(s.importSource.assign(url));
        return ImportWebSite(*doc, s, nullptr, port);
    }
    // The log as "K text" lines.
    std::vector<std::string> logLines() const {
        std::vector<LogEntry> entries;
        EXPECT_TRUE(ReadLogFile(box.path("korbinet.log"), 2, entries));
        std::vector<std::string> out;
        for (const LogEntry& e : entries) out.push_back(std::to_string(e.kind) + " " + e.text);
        return out;
    }
    long logged(const std::string& line) const {
        const std::vector<std::string> lines = logLines();
        return std::count(lines.begin(), lines.end(), line);
    }
    long requests(const std::string& serverPath) const {
        long n = 0;
        for (const std::string& line : logLines())
            if (line.rfind("4 Preparing to receive file \"" + serverPath + "\"", 0) == 0) ++n;
        return n;
    }
    const CDocEntry* listed(const std::string& path, int kind) const {
        for (int p = 0; p < doc->OrderLength(); ++p)
            if (doc->EntryAt(p)->path() == path && doc->EntryAt(p)->kind == kind) return doc->EntryAt(p);
        return nullptr;
    }
};

std::string picture(const std::string& name) {
    return ReadWholeFile(std::string(SITELOOM_FIXTURES) + "/images/" + name);
}

TEST(SiteImportPaths, HomePageUrlGivesBaseAndFirstFile) {
    const struct {
        const char* url;
        const char* base;
        const char* first;
    } cases[] = {
        {"http://www.example.org/dir/page.htm", "/dir/", "page.htm"},
        {"HTTP://www.example.org", "/", "index.html"},
        {"http://www.example.org/dir", "/dir/", "index.html"},
        {"http://www.example.org/dir/", "/dir/", "index.html"},
        {"www.example.org/a/b/Page.HTM", "/a/b/", "Page.HTM"},
        {"http://www.example.org/dir/page.htm#part", "/dir/", "page.htm"},
    };
    for (const auto& c : cases) {
        const SiteStart s = SplitHomePageUrl(c.url, "index.html");
        EXPECT_EQ(s.base, c.base) << c.url;
        EXPECT_EQ(s.firstFile, c.first) << c.url;
    }
}

TEST(SiteImportPaths, LocalNamesStayInsideTheProjectDirectory) {
    const struct {
        const char* relative;
        const char* local;  // "" when refused
    } cases[] = {
        {"a.htm", "/p/site/a.htm"},
        {"images/a.gif", "/p/site/images/a.gif"},
        {"sub/../a.htm", "/p/site/a.htm"},
        {"./sub//b.htm", "/p/site/sub/b.htm"},
        {"/top.htm", "/p/site/top.htm"},
        {"../x.htm", ""},
        {"sub/../../x.htm", ""},
        {"../site/x.htm", "/p/site/x.htm"},
        {"../sitex/x.htm", ""},
        {"/../../etc/passwd", ""},
        {"sub/", ""},
        {".", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string local = "unchanged";
        EXPECT_EQ(LocalPathInProject("/p/site/", c.relative, local), *c.local != 0) << c.relative;
        EXPECT_EQ(local, c.local) << c.relative;
    }
    std::string local;
    EXPECT_FALSE(LocalPathInProject("/p/site/", std::string("a\0b.htm", 7), local));
    EXPECT_FALSE(LocalPathInProject("", "a.htm", local));  // no project directory: nowhere to write
}

// One walk over a small site that holds every kind of link the walk must
// tell apart.
TEST(SiteImportWalk, FollowsTheSitesOwnLinksOncePerRun) {
    SiteImport w;
    const std::string gif = picture("bw1_60x40.gif");
    w.serve("dir/page.htm",
            "<HTML><TITLE>First</TITLE>\n"
            "<IMG SRC=\"images/a.gif\"><A HREF=\"/dir/top.htm\">top</A><A HREF=\"/root.htm\">root</A>\n"
            "<A HREF=\"other.htm\">o</A><A HREF=\"other.htm#part\">o again</A>\n"
            "<A HREF=\"http://elsewhere.example/far.htm\">far</A><A HREF=\"http://127.0.0.1/dir/own.htm\">own</A>\n"
            "<A HREF=\"../x.htm\">up</A><A HREF=\"/../../escape.gif\">esc</A><A HREF=\"sub/../../x.htm\">sly</A><A "
            "HREF=\"%2e%2e/x.htm\">escaped</A>\n"
            "<A HREF=\"mailto:me@example.org\">m</A><A HREF=\"javascript:history.back()\">b</A><A HREF=\"#top\">t</A>\n"
            "<A HREF=\"missing.htm\">gone</A><IMG SRC=\"missing.gif\"><IMG SRC=\"images/old.gif\">\n"
            "<A HREF=\"deep/after.htm\">after</A></HTML>\n");
    w.serve("dir/images/a.gif", gif);
    w.serve("dir/images/old.gif", "the server's copy");
    w.serve("dir/top.htm", "<HTML><TITLE>Top</TITLE>top</HTML>");
    // Pages that link to each other and to themselves, in other spellings.
    w.serve("dir/other.htm",
            "<HTML><TITLE>Other</TITLE><A HREF=\"page.htm\">p</A><A HREF=\"OTHER.HTM\">o</A>"
            "<A HREF=\"./page.htm\">p</A><A HREF=\"other.htm\">o</A><IMG SRC=\"missing.gif\"></HTML>");
    w.serve("dir/own.htm", "<HTML><TITLE>Own</TITLE><A HREF=\"http://127.0.0.1/dir/page.htm\">home</A></HTML>");
    w.serve("dir/deep/after.htm", "<HTML><TITLE>After</TITLE><IMG SRC=\"../images/a.gif\"></HTML>");
    w.serve("x.htm", "<HTML>outside</HTML>");
    w.serve("root.htm", "<HTML>above the base</HTML>");
    w.serve("escape.gif", gif);
    w.box.write("proj/images/old.gif", "already here");
    w.target.siteUrl = "http://127.0.0.1/dir/";

    WebServer server = WebServer::Python(w.www);
    ASSERT_TRUE(server.started());
    // A walk that goes round the circle is stopped here rather than by the
    // test's time-out; the counts below then show it.
    w.ui.onPump = [&] {
        if (w.requests("/dir/page.htm") > 2) RequestCancel();
    };
    ASSERT_EQ(w.import("http://127.0.0.1/dir/page.htm", server.port()), 1);

    for (const char* name : {"page.htm", "top.htm", "other.htm", "own.htm", "deep/after.htm"}) {
        EXPECT_EQ(ReadWholeFile(w.proj + name), ReadWholeFile(w.www + "dir/" + name)) << name;
        EXPECT_EQ(w.requests(std::string("/dir/") + name), 1) << name;
    }
    EXPECT_EQ(ReadWholeFile(w.proj + "images/a.gif"), gif);
    EXPECT_EQ(w.requests("/dir/images/a.gif"), 1);
    EXPECT_EQ(
        w.logged("4 Skipping server file \"/dir/images/a.gif\" as \"" + w.proj + "images/a.gif\"; already on disk"), 1);
    // A picture already on disk is neither fetched nor overwritten.
    EXPECT_EQ(ReadWholeFile(w.proj + "images/old.gif"), "already here");
    EXPECT_EQ(
        w.logged("4 Skipping server file \"/dir/images/old.gif\" as \"" + w.proj + "images/old.gif\"; already on disk"),
        1);
    // A failed page ends that page only; a failed picture leaves no file.
    EXPECT_EQ(w.logged("1 GET on \"/dir/missing.htm\" failed: Error 404"), 1);
    EXPECT_FALSE(FileExists(w.proj + "missing.htm"));
    EXPECT_FALSE(FileExists(w.proj + "missing.gif"));
    EXPECT_EQ(w.requests("/dir/missing.gif"), 1);  // asked for once, though two pages show it
    // Nothing from outside the base, nothing written outside the project.
    for (const std::string& line : w.logLines()) {
        EXPECT_EQ(line.find("elsewhere"), std::string::npos) << line;
        EXPECT_EQ(line.find("Preparing to receive file \"/dir/../"), std::string::npos) << line;
        EXPECT_EQ(line.find("x.htm\" as"), std::string::npos) << line;
    }
    EXPECT_FALSE(FileExists(w.box.path("x.htm")));
    EXPECT_EQ(w.requests("/root.htm"), 0);
    EXPECT_FALSE(FileExists(w.proj + "root.htm"));
    EXPECT_FALSE(FileExists(w.box.path("escape.gif")));
    EXPECT_EQ(w.logged("4 First file to be imported will be \"/dir/page.htm\""), 1);

    // The project update ran: the pages were read again and the picture is
    // listed under the pages that show it.
    EXPECT_EQ(w.logged("4 Begin project update"), 1);
    const CDocEntry* first = w.listed(w.proj + "page.htm", kKindDocument);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "First");
    EXPECT_EQ(first->serverName(), "/www/page.htm");
    EXPECT_EQ(first->publishName(), "/srv/publish/page.htm");
    EXPECT_FALSE(first->changed);
    EXPECT_NE(w.listed(w.proj + "deep/after.htm", kKindDocument), nullptr);
    EXPECT_NE(w.listed(w.proj + "images/a.gif", kKindImage), nullptr);
    EXPECT_EQ(w.doc->FilePath(), w.proj + "site.prj");
    EXPECT_TRUE(FileExists(w.proj + "site.prj"));
    EXPECT_TRUE(w.ui.messages.empty());
}

// A page whose publication name would pass 260 characters is neither
// fetched nor listed; the pages whose names fit are.
TEST(SiteImportWalk, PagesWhoseNamesDoNotFitAreLeftOut) {
    SiteImport w;
    w.serve("a.htm", "<HTML><TITLE>A</TITLE><A HREF=\"longer.htm\">on</A></HTML>");
    w.serve("longer.htm", "<HTML><TITLE>Longer</TITLE></HTML>");
    // 255 characters: "a.htm" just fits, "longer.htm" does not.
    w.target.publishDir = "/" + std::string(253, 'p') + "/";
    WebServer server = WebServer::Python(w.www);
    ASSERT_TRUE(server.started());
    ASSERT_EQ(w.import("http://127.0.0.1/a.htm", server.port()), 1);
    EXPECT_NE(w.listed(w.proj + "a.htm", kKindDocument), nullptr);
    EXPECT_EQ(w.listed(w.proj + "longer.htm", kKindDocument), nullptr);
    EXPECT_EQ(w.requests("/longer.htm"), 0);
    EXPECT_FALSE(FileExists(w.proj + "longer.htm"));
    EXPECT_EQ(w.logged("1 File: " + w.proj +
                       "longer.htm was not added to the project: its server or publication name would be longer "
                       "than 260 characters"),
              1);
}

// A real site in folders, served from its root: every page, in every
// sub-folder, and every picture the pages share arrives byte for byte and
// is asked for once; links are read from the folder of the page that holds
// them. The home page is kept under its local name.
TEST(SiteImportWalk, ASiteInFoldersArrivesWhole) {
    SiteImport w;
    const std::string fixture = std::string(SITELOOM_FIXTURES) + "/sites/upload_tree";
    ASSERT_TRUE(CopyTree(fixture, w.www, std::time(nullptr) - 3600));
    WebServer server = WebServer::Python(w.www);
    ASSERT_TRUE(server.started());
    ASSERT_EQ(w.import("http://127.0.0.1/index.html", server.port()), 1);

    std::map<std::string, std::string> expected = TreeFiles(fixture);
    expected["index.htm"] = expected["index.html"];
    expected.erase("index.html");
    // Beside the site only the program's own files: the project, its
    // backup and the thumbnail caches.
    std::map<std::string, std::string> imported;
    for (auto& [name, bytes] : TreeFiles(w.proj))
        if (name != "site.prj" && name != "site.bak" && FileNamePart(name) != "korbinet.thm")
            imported.emplace(name, std::move(bytes));
    std::vector<std::string> names, expectedNames;
    for (const auto& [name, bytes] : imported) names.push_back(name);
    for (const auto& [name, bytes] : expected) expectedNames.push_back(name);
    ASSERT_EQ(names, expectedNames);
    for (const auto& [name, bytes] : expected) EXPECT_TRUE(imported[name] == bytes) << name;
    for (const auto& [name, bytes] : TreeFiles(fixture)) EXPECT_EQ(w.requests("/" + name), 1) << name;
    for (const std::string& line : w.logLines()) {
        EXPECT_EQ(line.find("failed"), std::string::npos) << line;
        EXPECT_EQ(line.find("Passing over"), std::string::npos) << line;
    }
    const struct {
        const char* local;
        int kind;
        const char* server;
    } listed[] = {
        {"index.htm", kKindDocument, "/www/index.htm"},
        {"sub/deep/index.html", kKindDocument, "/www/sub/deep/index.html"},
        {"docs/Case.htm", kKindDocument, "/www/docs/Case.htm"},
        {"docs/case.htm", kKindDocument, "/www/docs/case.htm"},
        {"img/photos/team.png", kKindImage, "/www/img/photos/team.png"},
        {"sub/deep/photo.jpeg", kKindImage, "/www/sub/deep/photo.jpeg"},
    };
    for (const auto& l : listed) {
        const CDocEntry* e = w.listed(w.proj + l.local, l.kind);
        ASSERT_NE(e, nullptr) << l.local;
        EXPECT_EQ(e->serverName(), l.server) << l.local;
    }
    EXPECT_TRUE(w.ui.messages.empty());
}

// Without a page in the URL, the target's server home page is fetched and
// stored under its local home page name.
TEST(SiteImportWalk, UrlWithoutAPageStartsAtTheServerHomePage) {
    SiteImport w;
    w.serve("index.html", "<HTML><TITLE>Root</TITLE><A HREF=\"a.htm\">a</A></HTML>");
    w.serve("a.htm", "<HTML><TITLE>A</TITLE></HTML>");
    w.serve("dir/index.html", "<HTML><TITLE>Dir</TITLE><A HREF=\"b.htm\">b</A></HTML>");
    w.serve("dir/b.htm", "<HTML><TITLE>B</TITLE></HTML>");
    WebServer server = WebServer::Python(w.www);
    ASSERT_TRUE(server.started());
    const struct {
        const char* url;
        const char* home;  // the server's home page
        const char* other;  // the page it links to, stored as "<name>"
    } cases[] = {{"http://127.0.0.1", "/index.html", "/a.htm"},
                 {"http://127.0.0.1/dir", "/dir/index.html", "/dir/b.htm"}};
    for (const auto& c : cases) {
        ASSERT_EQ(w.import(c.url, server.port()), 1) << c.url;
        EXPECT_EQ(
            w.logged(std::string("4 Adding server file \"") + c.home + "\" to project as \"" + w.proj + "index.htm\""),
            1)
            << c.url;
        EXPECT_EQ(ReadWholeFile(w.proj + "index.htm"), ReadWholeFile(w.www + (c.home + 1))) << c.url;
        EXPECT_EQ(ReadWholeFile(w.proj + FileNamePart(c.other)), ReadWholeFile(w.www + (c.other + 1))) << c.url;
        EXPECT_NE(w.listed(w.proj + "index.htm", kKindDocument), nullptr) << c.url;
    }
}

// Cancel pressed while a picture is coming in: the download stops, the walk
// ends before the next link, the project update is left out and what was
// imported is saved.
TEST(SiteImportWalk, CancelDuringADownloadEndsTheWalk) {
    SiteImport w;
    w.serve("page.htm", "<HTML><TITLE>P</TITLE><IMG SRC=\"big.gif\"><A HREF=\"after.htm\">a</A></HTML>");
    std::string big(400000, 'x');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7919 % 251);
    w.serve("big.gif", big);
    w.serve("after.htm", "<HTML><TITLE>After</TITLE></HTML>");
    // 50,000 bytes a second: the picture takes about eight seconds unless cancelled.
    WebServer server = WebServer::Nginx(w.www, w.box.path("nginx/"), 50000);
    ASSERT_TRUE(server.started());
    bool pressed = false;
    w.ui.onPump = [&] {
        if (pressed) return;
        const std::vector<std::string> lines = w.logLines();
        auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("4 Preparing to receive file \"/big.gif\"", 0) == 0;
        });
        if (at != lines.end() && std::find(at, lines.end(), "4 Receiving file") != lines.end()) {
            RequestCancel();
            pressed = true;
        }
    };
    ASSERT_EQ(w.import("http://127.0.0.1/page.htm", server.port()), 1);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(w.ui.status.cancelShown);
    EXPECT_EQ(w.logged("4 File \"/big.gif\" received"), 0);
    EXPECT_FALSE(FileExists(w.proj + "big.gif"));  // no half picture left behind
    EXPECT_EQ(w.requests("/after.htm"), 0);
    EXPECT_EQ(w.logged("4 Begin project update"), 0);
    EXPECT_TRUE(FileExists(w.proj + "site.prj"));
    const CDocEntry* page = w.listed(w.proj + "page.htm", kKindDocument);
    ASSERT_NE(page, nullptr);
    // The entry as the walk made it: the update that would read it again did not run.
    EXPECT_TRUE(page->changed);
    EXPECT_EQ(page->name(), "P");
    EXPECT_EQ(page->level, 1);
    EXPECT_EQ(page->target, 0);
    EXPECT_EQ(page->serverName(), "/www/page.htm");
    EXPECT_EQ(page->publishName(), "/srv/publish/page.htm");
    EXPECT_EQ(page->permissions, w.target.upload.filePerm);
    EXPECT_EQ(page->size, FileSize(w.proj + "page.htm"));
    EXPECT_EQ(page->fileTime, FileTime(w.proj + "page.htm"));
    EXPECT_TRUE(w.ui.messages.empty());
}

// The server goes away after the first page: the next connection fails,
// which ends the walk; the update still reads what was fetched.
TEST(SiteImportWalk, FailedReconnectionEndsTheWalk) {
    SiteImport w;
    w.serve("page.htm",
            "<HTML><TITLE>P</TITLE><A HREF=\"a.htm\">a</A><A HREF=\"b.htm\">b</A>"
            "<A HREF=\"c.htm\">c</A></HTML>");
    for (const char* n : {"a.htm", "b.htm", "c.htm"}) w.serve(n, "<HTML>x</HTML>");
    WebServer server = WebServer::Python(w.www);
    ASSERT_TRUE(server.started());
    w.ui.onPump = [&] {
        if (server.started() && w.logged("4 File \"/page.htm\" received")) server.Stop();
    };
    ASSERT_EQ(w.import("http://127.0.0.1/page.htm", server.port()), 1);
    EXPECT_FALSE(server.started());
    ASSERT_FALSE(w.ui.messages.empty());
    EXPECT_EQ(w.ui.messages.back().text.rfind("Unable to contact host: ", 0), 0u) << w.ui.messages.back().text;
    EXPECT_EQ(w.requests("/c.htm"), 0);
    EXPECT_FALSE(FileExists(w.proj + "b.htm"));
    EXPECT_EQ(w.logged("4 Begin project update"), 1);
    EXPECT_NE(w.listed(w.proj + "page.htm", kKindDocument), nullptr);
}

TEST(SiteImportWalk, UnreachableSiteGivesZeroAndWritesNoProject) {
    SiteImport w;
    WebServer server = WebServer::Python(w.www);
    ASSERT_TRUE(server.started());
    const int port = server.port();
    server.Stop();
    EXPECT_EQ(w.import("http://127.0.0.1/index.htm", port), 0);
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].text.rfind("Unable to contact host: ", 0), 0u);
    EXPECT_EQ(w.logged("4 Begin web site import"), 1);
    // An empty project saved over the one the import was to replace would lose it.
    EXPECT_FALSE(FileExists(w.proj + "site.prj"));
    EXPECT_EQ(w.doc->OrderLength(), 1);  // the target alone
}

}  // namespace

// nginx keeps one connection for the whole import: the pages come chunked
// (server-side includes leave their length open), the pictures with their
// length, and an old address redirects to the page that replaced it. The
// port is written in the URL.
TEST(SiteImportWalk, OneKeptConnectionWithChunksAndARedirect) {
    SiteImport w;
    w.serve("index.htm",
            "<HTML><TITLE>Home</TITLE><A HREF=\"old.htm\">o</A><IMG SRC=\"logo.gif\">"
            "<A HREF=\"sub/b.htm\">b</A></HTML>");
    w.serve("page.htm", "<HTML><TITLE>New place</TITLE><IMG SRC=\"pic.gif\"></HTML>");
    std::string picture(70000, 'p');
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 31 % 253);
    w.serve("logo.gif", picture);
    w.serve("pic.gif", picture.substr(0, 5000));
    ASSERT_TRUE(MakeDirectories(w.www + "sub"));
    w.serve("sub/b.htm", "<HTML><TITLE>B</TITLE><A HREF=\"../index.htm\">home</A></HTML>");
    const std::string logs = w.box.path("nginx/");
    WebServer server = WebServer::Nginx(w.www, logs, 0,
                                        "    access_log " + logs +
                                            "access.log conns;\n    ssi on;\n"
                                            "    types { text/html htm; image/gif gif; }\n"
                                            "    location = /old.htm { return 301 /page.htm; }\n");
    ASSERT_TRUE(server.started());
    ASSERT_EQ(w.import("http://127.0.0.1:" + std::to_string(server.port()) + "/index.htm", kHttpPort), 1);

    EXPECT_EQ(ReadWholeFile(w.proj + "logo.gif"), picture);
    EXPECT_EQ(ReadWholeFile(w.proj + "pic.gif"), picture.substr(0, 5000));
    EXPECT_EQ(ReadWholeFile(w.proj + "sub/b.htm"), ReadWholeFile(w.www + "sub/b.htm"));
    // The old address's page holds what the redirect led to.
    EXPECT_EQ(ReadWholeFile(w.proj + "old.htm"), ReadWholeFile(w.www + "page.htm"));
    EXPECT_EQ(w.logged("4 Following the redirect of \"/old.htm\" to \"/page.htm\""), 1);
    EXPECT_NE(w.listed(w.proj + "old.htm", kKindDocument), nullptr);
    // The pages came in chunks, the pictures with their length.
    EXPECT_GE(w.logged("8 RECV \"Transfer-Encoding: chunked\""), 3);
    EXPECT_EQ(w.logged("8 RECV \"Content-Length: 70000\""), 1);

    // Every request on one connection, the redirect included.
    std::vector<std::string> connections, requests;
    const std::string log = ReadWholeFile(logs + "access.log");
    for (std::size_t at = 0; at < log.size();) {
        std::size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(at, end - at);
        connections.push_back(line.substr(0, line.find(' ')));
        requests.push_back(line.substr(line.find(' ') + 1));
        at = end + 1;
    }
    EXPECT_EQ(requests,
              (std::vector<std::string>{"/index.htm 200", "/old.htm 301", "/page.htm 200", "/pic.gif 200",
                                        "/logo.gif 200", "/sub/b.htm 200"}))
        << log;
    ASSERT_FALSE(connections.empty());
    EXPECT_EQ(std::count(connections.begin(), connections.end(), connections.front()),
              static_cast<long>(connections.size()))
        << log;
    EXPECT_TRUE(w.ui.messages.empty());
}
