// Runs the real siteloom-cli binary against a private program directory.
#include "base/paths.h"
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <sys/wait.h>

using sl::test::Sandbox;

namespace {

struct Result {
    int status;
    std::string out;
};

Result runCli(const std::string& home, const std::string& args) {
    auto r = sl::test::RunCli(home, args);
    return {r.status, r.out};
}

}  // namespace

TEST(Cli, VersionConfigAndExitCodes) {
    Sandbox box;
    Result v = runCli(box.dir(), "version");
    EXPECT_EQ(v.status, 0);
    EXPECT_NE(v.out.find("Quillmore Siteloom Ver. 1.1b/32"), std::string::npos);
    // Start-up and shutdown ran: the configuration was written back.
    EXPECT_TRUE(sl::FileExists(box.path("siteloom.cfg")));

    Result c = runCli(box.dir(), "config");
    EXPECT_EQ(c.status, 0);
    EXPECT_NE(c.out.find("thumbnail height"), std::string::npos);
    EXPECT_NE(c.out.find("Web browser"), std::string::npos);
    EXPECT_EQ(c.out.find("(first run)"), std::string::npos);

    EXPECT_EQ(runCli(box.dir(), "no-such-command").status, 2);
    EXPECT_EQ(runCli(box.dir(), "--bogus version").status, 2);
    EXPECT_EQ(runCli(box.dir(), "log --level 2").status, 2);
    Result help = runCli(box.dir(), "log --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--level 0|1|3"), std::string::npos);
}

TEST(Cli, LogListsWhatThePreviousCommandLeft) {
    Sandbox box;
    std::string log =
        "8 07-03-97 12:05:09a Ver. 1.1b/32\r\n"
        "1 07-03-97 12:05:09a Unable to open file\r\n"
        "2 07-03-97 12:05:09a File: /s/a.htm Pos: 17 Missing file x.gif\r\n"
        "4 07-03-97 12:05:10a End project update\r\n";
    box.write("korbinet.log", log);
    Result r0 = runCli(box.dir(), "log --level 0");
    EXPECT_EQ(r0.status, 0);
    EXPECT_EQ(r0.out, "Unable to open file\n/s/a.htm:17: Missing file x.gif\n");
    // The previous "log" started a new log: only the banner is left.
    Result r3 = runCli(box.dir(), "log --level 3");
    EXPECT_EQ(r3.out, "Ver. 1.1b/32\n");
}
