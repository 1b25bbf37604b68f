// import-dir and import-site of the real siteloom-cli binary over an
// existing project: refused without --force, kept as the .bak with it, and
// untouched when the import fails.
#include "base/paths.h"
#include "support/cli_runner.h"
#include "support/sandbox.h"
#include "support/web_server.h"

#include <gtest/gtest.h>

using sl::test::ReadWholeFile;
using sl::test::Sandbox;
using sl::test::WebServer;

namespace {

// Checks what happens to a project file when "new", "import-dir" or "import-site" is told to write
// where one already is, and that a failed import creates none. Sites to import come from a local
// web server on loopback, and a server that was started and stopped again supplies a port where
// nobody answers. The main test is a table: each row first makes an old project, keeps its bytes,
// runs the command and then compares the project or its backup with those bytes.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ImportReplaceCli, AnExistingProjectIsReplacedOnlyWithForceAndOnlyByASuccessfulImport) {
    Sandbox www;
    www.write("index.htm", "<HTML><TITLE>Home</TITLE><A HREF=\"a.htm\">a</A></HTML>");
    www.write("a.htm", "<HTML><TITLE>A</TITLE></HTML>");
    WebServer server = WebServer::Python(www.dir());
    ASSERT_TRUE(server.started());
    const std::string site = "http://127.0.0.1/index.htm --port " + std::to_string(server.port());
    // Started only to be given a port number and stopped again below, which yields an address that
    // refuses connections.
    WebServer gone = WebServer::Python(www.dir());
    ASSERT_TRUE(gone.started());
    const std::string unreachable = "http://127.0.0.1/index.htm --port " + std::to_string(gone.port());
    gone.Stop();

    struct Case {
        std::string args;
        // Kept apart from the arguments because the two can differ: "--project site/old" meets
        // site/old.prj, since the extension is added.
        std::string project;  // the project the command meets
        int status;
        bool replaced;
    } cases[] = {
        {"new site/old.prj --name New", "site/old.prj", 2, false},
        {"new site/old.prj --name New --force", "site/old.prj", 0, true},
        {"import-dir site --project site/old.prj --name New", "site/old.prj", 2, false},
        {"import-dir site --project site/old --name New", "site/old.prj", 2, false},
        {"import-dir site --project site/old.prj --name New --force", "site/old.prj", 0, true},
        {"import-dir bare --project bare/old.prj --name New --force", "bare/old.prj", 1, false},
        {"import-site " + site + " --project site/old.prj --name New", "site/old.prj", 2, false},
        {"import-site " + site + " --project site/old.prj --name New --force", "site/old.prj", 0, true},
        {"import-site " + unreachable + " --project site/old.prj --name New --force", "site/old.prj", 2, false},
    };
    for (const Case& c : cases) {
        Sandbox box;
        box.write("site/index.htm", "<HTML><TITLE>Home</TITLE></HTML>");
        // A folder with a picture but no page, so the import from it ends with status 1 even with
        // --force.
        box.write("bare/only.gif", "GIF89a");
        ASSERT_EQ(sl::test::RunCli(box.dir(), "new " + c.project + " --name Old", box.dir()).status, 0);
        // The exact bytes of the old project, to be found again either in the project file or in
        // its backup.
        const std::string old = ReadWholeFile(box.path(c.project));
        ASSERT_FALSE(old.empty());
        const auto r = sl::test::RunCliApart(box.dir(), "--drain-ms 0 " + c.args, box.dir());
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.out << r.err;
        const auto info = sl::test::RunCli(box.dir(), "info " + c.project, box.dir());
        // Cuts the four characters of ".prj", so "site/old.prj" gives "site/old.bak".
        const std::string backup = c.project.substr(0, c.project.size() - 4) + ".bak";
        if (c.replaced) {
            EXPECT_TRUE(has(info.out, "Project: New\n")) << c.args << ": " << info.out;
            // The backup must be the old project byte for byte, not a project saved again with the
            // same content.
            EXPECT_TRUE(ReadWholeFile(box.path(backup)) == old) << c.args;
        } else {
            // Covers the refusals and also the two forced imports that fail: the old file may be
            // replaced only once the import has succeeded.
            EXPECT_TRUE(ReadWholeFile(box.path(c.project)) == old) << c.args;
        }
        // The unreachable address also ends with 2, but for another reason; it carries --force, so
        // this condition leaves it out.
        if (c.status == 2 && c.args.find("--force") == std::string::npos) {
            EXPECT_TRUE(has(r.err, box.path(c.project) + " already exists (--force replaces it)")) << c.args << r.err;
        }
    }
}

// The counterpart without an old project: both kinds of import must leave the project path empty
// when they fail, with status 2 for a host that cannot be reached and 1 for a folder without
// pages.
TEST(ImportReplaceCli, AFailedImportWritesNoProject) {
    Sandbox box;
    WebServer gone = WebServer::Python(box.dir());
    ASSERT_TRUE(gone.started());
    const std::string port = std::to_string(gone.port());
    // From here on nothing listens on the remembered port.
    gone.Stop();
    const auto r = sl::test::RunCli(
        box.dir(), "--drain-ms 0 import-site http://127.0.0.1/ --project fresh.prj --name F --port " + port, box.dir());
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_FALSE(sl::FileExists(box.path("fresh.prj")));
    box.write("bare/only.gif", "GIF89a");
    EXPECT_EQ(sl::test::RunCli(box.dir(), "import-dir bare --project bare/fresh.prj --name F", box.dir()).status, 1);
    EXPECT_FALSE(sl::FileExists(box.path("bare/fresh.prj")));
}

}  // namespace

namespace {

// The port written in the address, as a browser shows it; the summary
// counts what the import listed.
TEST(ImportReplaceCli, ThePortInTheAddressIsUsed) {
    Sandbox www;
    www.write("index.htm", "<HTML><TITLE>Home</TITLE><A HREF=\"a.htm\">a</A></HTML>");
    www.write("a.htm", "<HTML><TITLE>A</TITLE></HTML>");
    WebServer server = WebServer::Python(www.dir());
    ASSERT_TRUE(server.started());
    Sandbox box;
    // No --port option here, so the import can reach the server only by taking the port from the
    // address.
    const auto r = sl::test::RunCliApart(box.dir(),
                                         "--drain-ms 0 import-site http://127.0.0.1:" + std::to_string(server.port()) +
                                             "/index.htm --project fresh.prj --name F",
                                         box.dir());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "Created " + box.path("fresh.prj") + ": 3 entries listed"))
        << r.out;  // the target and two pages
    // The fetched page is stored beside the project, here in the sandbox root, with its bytes
    // unchanged.
    EXPECT_EQ(ReadWholeFile(box.path("a.htm")), "<HTML><TITLE>A</TITLE></HTML>");
}

}  // namespace
