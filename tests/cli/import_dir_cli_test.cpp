// import-dir on a site kept in folders, and a command that overflows the
// project, with the real siteloom-cli binary.
#include "../project/project_fixture.h"
#include "base/paths.h"
#include "support/cli_runner.h"
#include "support/site_tree.h"

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::test;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct CliTree {
    Sandbox box;
    CliTree() {
        EXPECT_TRUE(CopyTree(std::string(SITELOOM_FIXTURES) + "/sites/import_tree", box.path("site"),
                             std::time(nullptr) - 3600));
    }
    CliResult cli(const std::string& args) const { return RunCli(box.dir(), args, box.dir()); }
};

TEST(ImportDirCli, WholeTreeOrTopOnly) {
    const struct {
        const char* option;
        bool subFolders;
    } cases[] = {{"", true}, {" --top-only", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        CliTree t;
        CliResult made = t.cli(std::string("import-dir site --project site/site.prj --name Tree") + c.option);
        ASSERT_EQ(made.status, 0) << made.out;
        const std::string info = t.cli("info site/site.prj").out;
        EXPECT_TRUE(has(info, "document " + t.box.path("site/index.html") + " \"Home\"")) << info;
        EXPECT_EQ(has(info, "document " + t.box.path("site/sub/page.html") + " \"Sub page\""), c.subFolders) << info;
        EXPECT_EQ(has(info, "document " + t.box.path("site/sub/deep/index.htm") + " \"Deep\""), c.subFolders) << info;
        EXPECT_FALSE(has(info, "secret.htm")) << info;
        EXPECT_FALSE(has(info, "preview/")) << info;
    }
}

TEST(ImportDirCli, RefusesAProjectOutsideTheDirectory) {
    CliTree t;
    for (const char* project : {"other.prj", "site/sub/other.prj"}) {
        CliResult r = t.cli(std::string("import-dir site --project ") + project + " --name Tree");
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_TRUE(has(r.out, "must lie in " + t.box.path("site/") + " itself")) << r.out;
        EXPECT_FALSE(FileExists(t.box.path(project)));
    }
}

// A project a few rows short of the limit: adding a page with its pictures
// overflows it, and the command fails, saying how many entries were lost.
TEST(EntryLimitCli, ACommandThatOverflowsTheProjectFails) {
    ProjectWorld w;
    const std::string site = w.box.path("site/");
    std::string page = "<HTML><TITLE>Full</TITLE>";
    const int pictures = 10;
    for (int i = 0; i < pictures; ++i) {
        const std::string name = "p" + std::to_string(i) + ".gif";
        w.box.write("site/" + name, ReadWholeFile(std::string(SITELOOM_FIXTURES) + "/images/bw1_60x40.gif"));
        page += "<IMG SRC=\"" + name + "\">";
    }
    w.box.write("site/page.htm", page + "</HTML>");
    w.doc->NewProject(ProjectRecord("Full", site + "site.prj", NamedTarget("Main")));
    const int room = 4;
    while (w.doc->OrderLength() < static_cast<int>(kMaxTableRows) - room)
        ASSERT_GE(w.doc->Insert(-1, MakeEntry(0, kKindOther, 1, site + "f" + std::to_string(w.doc->OrderLength()))), 0);
    ASSERT_TRUE(w.doc->Save());
    w.doc.reset();

    CliResult r = RunCli(w.box.dir(), "add site/site.prj site/page.htm", w.box.dir());
    EXPECT_EQ(r.status, 2) << r.out;
    const int leftOut = 1 + pictures - room;  // the page and its pictures, less the rows there were
    EXPECT_TRUE(has(r.out, "the project is full: " + std::to_string(leftOut) + " entries were left out")) << r.out;
    // One message box for the whole run of refusals, not one per entry.
    const std::string box = "error: The project is full: it can list at most 65535 entries.";
    EXPECT_NE(r.out.find(box), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(box), r.out.rfind(box)) << r.out;
}

}  // namespace
