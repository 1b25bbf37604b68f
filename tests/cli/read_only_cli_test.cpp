// Commands of the real siteloom-cli binary that only read: they start no
// new log and write no file, so "siteloom-cli log" still shows what the
// previous command left.
#include "base/file_kinds.h"
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using sl::test::ReadWholeFile;
using sl::test::Sandbox;

namespace {

namespace fs = std::filesystem;

// Every file under the directory with its bytes.
std::map<std::string, std::string> contentsOf(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().string()] = ReadWholeFile(entry.path().string());
    return files;
}

TEST(CliReadOnly, CommandsThatOnlyReadLeaveEveryFileAsItWas) {
    Sandbox box;
    const std::string from = std::string(SITELOOM_FIXTURES) + "/sites/deps/";
    for (const auto& entry : fs::directory_iterator(from))
        box.write("site/" + entry.path().filename().string(), ReadWholeFile(entry.path().string()));
    ASSERT_TRUE(sl::CopyFile(std::string(SITELOOM_SOURCE_DIR) + "/data/help/shapes.map", box.path("site/shapes.map")));
    ASSERT_EQ(sl::test::RunCli(box.dir(), "import-dir site --project site/site.prj --name Demo", box.dir()).status, 0);
    // The check leaves its findings in the log.
    ASSERT_EQ(sl::test::RunCli(box.dir(), "check site/site.prj", box.dir()).status, 1);
    const std::string findings = sl::test::RunCli(box.dir(), "log --level 0", box.dir()).out;
    ASSERT_NE(findings.find("Missing file"), std::string::npos) << findings;

    const auto before = contentsOf(box.dir());
    for (const char* args :
         {"version", "config", "config get 012", "log", "log --level 3", "info site/site.prj", "html site/page.htm",
          "html site/missing.htm", "grep site/page.htm Footer", "image site/logo.gif", "map show site/shapes.map",
          "upload site/site.prj --list", "clean site/site.prj --list"}) {
        const auto r = sl::test::RunCli(box.dir(), args, box.dir());
        EXPECT_NE(r.status, -1) << args;
        const auto after = contentsOf(box.dir());
        EXPECT_EQ(after.size(), before.size()) << args;
        for (const auto& [path, bytes] : before) {
            const auto found = after.find(path);
            ASSERT_NE(found, after.end()) << args << ": " << path << " is gone";
            EXPECT_TRUE(found->second == bytes) << args << ": " << path << " changed";
        }
        EXPECT_EQ(sl::test::RunCli(box.dir(), "log --level 0", box.dir()).out, findings) << args;
    }
}

// On a first run too: the tag table is read from its built-in rows rather
// than written into a program directory that holds nothing yet.
TEST(CliReadOnly, AFirstRunThatOnlyReadsLeavesTheProgramDirectoryEmpty) {
    Sandbox box;
    box.write("work/page.htm", "<HTML><BODY><IMG SRC=\"logo.gif\"><A HREF=\"next.htm\">next</A></BODY></HTML>\n");
    ASSERT_TRUE(fs::create_directory(box.path("home")));
    for (const char* args : {"version", "config", "html work/page.htm", "grep work/page.htm next"}) {
        const auto r = sl::test::RunCli(box.path("home"), args, box.dir());
        EXPECT_EQ(r.status, 0) << args << ": " << r.out;
        EXPECT_TRUE(fs::is_empty(box.path("home"))) << args << " wrote into the program directory";
        if (std::string(args).rfind("html", 0) == 0) {
            EXPECT_NE(r.out.find("logo.gif"), std::string::npos) << r.out;
        }
    }
}

TEST(CliReadOnly, AReadFailureNamesItsReasonItself) {
    Sandbox box;
    box.write("plain.htm", "plain text, no tags\n");
    const auto r = sl::test::RunCliApart(box.dir(), "html plain.htm", box.dir());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Not an HTML file (doesn't start with <HTML> tag)"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("siteloom-cli log"), std::string::npos) << r.err;
}

}  // namespace
