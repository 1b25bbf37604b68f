// The exit status of the real siteloom-cli binary: 0 done, 1 problems
// found, 2 failed or refused, for every command; output that cannot be
// written fails the command.
#include "base/file_kinds.h"
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using sl::test::ReadWholeFile;
using sl::test::Sandbox;

namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The "deps" site as a project in site/, a map beside it, the "pages" site
// as a second project in pages/, a FIFO and a folder to write into.
void makeWorld(const Sandbox& box) {
    // The fixtures are copied into the sandbox because the imports below write their project files
    // beside the pages. Only the top level of each folder is listed, and each file keeps its plain
    // name.
    for (const char* site : {"deps", "pages"}) {
        const std::string from = std::string(SITELOOM_FIXTURES) + "/sites/" + site + "/";
        const std::string to = std::string(site) == "deps" ? "site/" : "pages/";
        for (const auto& entry : fs::directory_iterator(from))
            box.write(to + entry.path().filename().string(), ReadWholeFile(entry.path().string()));
    }
    // An ASSERT returns only from the function it stands in, so this helper must be void, and the
    // calling test goes on after a failure here.
    ASSERT_TRUE(sl::CopyFile(std::string(SITELOOM_SOURCE_DIR) + "/data/help/shapes.map", box.path("site/shapes.map")));
    ASSERT_EQ(sl::test::RunCli(box.dir(), "import-dir site --project site/site.prj --name Demo", box.dir()).status, 0);
    ASSERT_EQ(sl::test::RunCli(box.dir(), "import-dir pages --project pages/pages.prj --name Pages", box.dir()).status,
              0);
    // These two give commands something to report: html ends with 1 on a page without tags, and
    // import-dir ends with 1 on a folder that holds just this picture.
    box.write("plain.htm", "plain text, no tags\n");
    box.write("pics/only.gif", "GIF89a");
    // Nothing reads from this pipe, so a command that simply opened it for writing would hang
    // instead of failing.
    ASSERT_EQ(::mkfifo(box.path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(box.path("folder").c_str(), 0700), 0);
}

TEST(CliExitCodes, EveryCommandEndsDoneWithProblemsOrFailed) {
    Sandbox box;
    makeWorld(box);
    // The cases share one sandbox and run from top to bottom, so their order counts: "new new.prj"
    // succeeds once and is refused the second time because the project is there by then. No case
    // may create a file that a later one expects to be missing.
    const struct {
        const char* args;
        int status;
    } cases[] = {
        {"version", 0},
        {"config", 0},
        {"config get 999", 2},
        {"log", 0},
        {"log --level 2", 2},
        {"info site/site.prj", 0},
        {"info missing.prj", 2},
        {"html site/page.htm", 0},
        {"html plain.htm", 1},
        {"html missing.htm", 2},
        {"grep site/page.htm HTML", 0},
        {"grep site/page.htm zzzz", 1},
        {"grep missing.htm x", 2},
        {"expand site/page.htm out.htm", 0},
        {"expand missing.htm out2.htm", 2},
        {"image site/logo.gif", 0},
        {"image site/notes.txt", 2},
        {"thumb site/logo.gif", 0},
        {"thumb site/notes.txt", 2},
        {"map show site/shapes.map", 0},
        {"map show missing.map", 2},
        {"map convert site/shapes.map out.map --type cern", 0},
        {"map convert site/shapes.map out.map --type gopher", 2},
        {"check site/site.prj", 1},
        {"check missing.prj", 2},
        {"search site/site.prj Footer", 0},
        {"search site/site.prj zzzz", 1},
        {"index site/site.prj --no-browser", 0},
        {"index missing.prj --no-browser", 2},
        {"export site/site.prj exported", 1},  // the mail address is no file
        {"export missing.prj exported3", 2},
        {"listing site/site.prj list.txt", 0},
        {"listing missing.prj list2.txt", 2},
        {"clean site/site.prj --list", 0},
        {"clean missing.prj --list", 2},
        {"add site/site.prj missing.htm", 2},
        {"refresh site/site.prj", 0},
        {"thumbs site/site.prj", 0},
        {"new new.prj --name New", 0},
        {"new new.prj --name New", 2},
        {"import-dir pics --project pics/pics.prj --name P", 1},
        {"import-dir missing --project m.prj --name M", 2},
        {"upload missing.prj --list", 2},
        {"publish missing.prj", 2},
        {"record-all missing.prj", 2},
        {"clear-record missing.prj", 2},
        {"frobnicate", 2},
    };
    for (const auto& c : cases) {
        const auto r = sl::test::RunCliApart(box.dir(), c.args, box.dir());
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.out << r.err;
        // Status 1 is a result and not a failure, so only 2 has to bring a message on stderr.
        if (c.status == 2) {
            EXPECT_NE(r.err, "") << c.args;
        }
    }
}

TEST(CliExitCodes, OutputThatCannotBeWrittenFailsTheCommand) {
    Sandbox box;
    makeWorld(box);
    // /dev/full opens like a file but fails writes with ENOSPC. The redirection stands in the
    // argument text, so it relies on that text going through a shell. A buffered write may fail
    // only when it is flushed, so even output as short as that of version has to be checked up to
    // its end.
    for (const char* args :
         {"version > /dev/full", "config > /dev/full", "--help > /dev/full", "check --help > /dev/full",
          "info site/site.prj > /dev/full", "html site/page.htm > /dev/full", "log --level 3 > /dev/full",
          "clean site/site.prj --list > /dev/full"}) {
        const auto r = sl::test::RunCliApart(box.dir(), args, box.dir());
        EXPECT_EQ(r.status, 2) << args << ": " << r.err;
        // The tail is the system's own text for ENOSPC, so this check depends on untranslated
        // messages.
        EXPECT_TRUE(has(r.err, "cannot write to standard output: No space left on device")) << args << ": " << r.err;
    }
    // Files are written only as regular files: a pipe or a folder in the way is left as it is.
    for (const char* args :
         {"listing site/site.prj pipe", "listing site/site.prj folder", "expand site/page.htm pipe",
          "map convert site/shapes.map pipe --type cern", "map convert site/shapes.map folder --type ncsa",
          "index site/site.prj --no-browser --out pipe --force"}) {
        // The last case shows that --force makes no exception for a pipe.
        const auto r = sl::test::RunCliApart(box.dir(), args, box.dir());
        EXPECT_EQ(r.status, 2) << args << ": " << r.out << r.err;
        // Both targets are examined after every command, whichever of them it was given. Renaming
        // a finished file over the pipe would leave a regular file under that name, which S_ISFIFO
        // would catch.
        struct stat st {};
        ASSERT_EQ(::stat(box.path("pipe").c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << args;
        ASSERT_EQ(::stat(box.path("folder").c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << args;
    }
}

}  // namespace
