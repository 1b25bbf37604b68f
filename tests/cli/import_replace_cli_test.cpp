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

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ImportReplaceCli, AnExistingProjectIsReplacedOnlyWithForceAndOnlyByASuccessfulImport) {
    Sandbox www;
    www.write("index.htm", "<HTML><TITLE>Home</TITLE><A HREF=\"a.htm\">a</A></HTML>");
    www.write("a.htm", "<HTML><TITLE>A</TITLE></HTML>");
    WebServer server = WebServer::Python(www.dir());
    ASSERT_TRUE(server.started());
    const std::string site = "http://127.0.0.1/index.htm --port " + std::to_string(server.port());
    WebServer gone = WebServer::Python(www.dir());
    ASSERT_TRUE(gone.started());
    const std::string unreachable = "http://127.0.0.1/index.htm --port " + std::to_string(gone.port());
    gone.Stop();

    struct Case {
        std::string args;
        int status;
        bool replaced;
    } cases[] = {
        {"new old.prj --name New", 2, false},
        {"new old.prj --name New --force", 0, true},
        {"import-dir pages --project old.prj --name New", 2, false},
        {"import-dir pages --project old --name New", 2, false},
        {"import-dir pages --project old.prj --name New --force", 0, true},
        {"import-dir empty --project old.prj --name New --force", 1, false},
        {"import-site " + site + " --project old.prj --name New", 2, false},
        {"import-site " + site + " --project old.prj --name New --force", 0, true},
        {"import-site " + unreachable + " --project old.prj --name New --force", 2, false},
    };
    for (const Case& c : cases) {
        Sandbox box;
        box.write("pages/index.htm", "<HTML><TITLE>Home</TITLE></HTML>");
        box.write("empty/only.gif", "GIF89a");
        ASSERT_EQ(sl::test::RunCli(box.dir(), "new old.prj --name Old", box.dir()).status, 0);
        const std::string old = ReadWholeFile(box.path("old.prj"));
        ASSERT_FALSE(old.empty());
        const auto r = sl::test::RunCliApart(box.dir(), "--drain-ms 0 " + c.args, box.dir());
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.out << r.err;
        const auto info = sl::test::RunCli(box.dir(), "info old.prj", box.dir());
        if (c.replaced) {
            EXPECT_TRUE(has(info.out, "Project: New\n")) << c.args << ": " << info.out;
            EXPECT_TRUE(ReadWholeFile(box.path("old.bak")) == old) << c.args;
        } else {
            EXPECT_TRUE(ReadWholeFile(box.path("old.prj")) == old) << c.args;
        }
        if (c.status == 2 && !c.replaced && c.args.find("--force") == std::string::npos)
            EXPECT_TRUE(has(r.err, box.path("old.prj") + " already exists (--force replaces it)")) << c.args << r.err;
    }
}

TEST(ImportReplaceCli, AFailedImportWritesNoProject) {
    Sandbox box;
    WebServer gone = WebServer::Python(box.dir());
    ASSERT_TRUE(gone.started());
    const std::string port = std::to_string(gone.port());
    gone.Stop();
    const auto r = sl::test::RunCli(box.dir(), "--drain-ms 0 import-site http://127.0.0.1/ --project fresh.prj --name F --port " + port,
                                    box.dir());
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_FALSE(sl::FileExists(box.path("fresh.prj")));
    box.write("empty/only.gif", "GIF89a");
    EXPECT_EQ(sl::test::RunCli(box.dir(), "import-dir empty --project fresh.prj --name F", box.dir()).status, 1);
    EXPECT_FALSE(sl::FileExists(box.path("fresh.prj")));
}

}  // namespace
