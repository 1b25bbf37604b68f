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
    // Printing the version only reads: no configuration is written.
    EXPECT_FALSE(sl::FileExists(box.path("siteloom.cfg")));

    Result c = runCli(box.dir(), "config");
    EXPECT_EQ(c.status, 0);
    EXPECT_NE(c.out.find("thumbnail height"), std::string::npos);
    EXPECT_NE(c.out.find("Web browser"), std::string::npos);
    // No command has written siteloom.cfg in this sandbox yet, so the listing is marked as a first
    // run; the mark must go once the file exists.
    EXPECT_NE(c.out.find("(first run)"), std::string::npos);
    // A command that works writes the configuration back.
    EXPECT_EQ(runCli(box.dir(), "new '" + box.path("p.prj") + "' --name P").status, 0);
    EXPECT_TRUE(sl::FileExists(box.path("siteloom.cfg")));
    EXPECT_EQ(runCli(box.dir(), "config").out.find("(first run)"), std::string::npos);

    // Usage errors end with 2: an unknown command, an unknown option before the command, and a
    // level outside the 0, 1 and 3 that the help offers.
    EXPECT_EQ(runCli(box.dir(), "no-such-command").status, 2);
    EXPECT_EQ(runCli(box.dir(), "--bogus version").status, 2);
    EXPECT_EQ(runCli(box.dir(), "log --level 2").status, 2);
    Result help = runCli(box.dir(), "log --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--level 0|1|3"), std::string::npos);
}

TEST(Cli, LogListsWhatThePreviousCommandLeft) {
    Sandbox box;
    // A log line is a kind digit, date, time and text, ended by CR LF. Level 0 prints kinds 1 and
    // 2 here, and level 3 prints 8 and 4 as well. The stamps are dropped, and a kind 2 line is
    // rearranged: "File: /s/a.htm Pos: 17 Missing file x.gif" becomes "/s/a.htm:17: Missing file
    // x.gif".
    std::string log =
        "8 07-03-97 12:05:09a Ver. 1.1b/32\r\n"
        "1 07-03-97 12:05:09a Unable to open file\r\n"
        "2 07-03-97 12:05:09a File: /s/a.htm Pos: 17 Missing file x.gif\r\n"
        "4 07-03-97 12:05:10a End project update\r\n";
    box.write("korbinet.log", log);
    Result r0 = runCli(box.dir(), "log --level 0");
    EXPECT_EQ(r0.status, 0);
    EXPECT_EQ(r0.out, "Unable to open file\n/s/a.htm:17: Missing file x.gif\n");
    // "log" only reads: the log is still the one the previous command left.
    Result r3 = runCli(box.dir(), "log --level 3");
    EXPECT_EQ(r3.out, "Ver. 1.1b/32\nUnable to open file\n/s/a.htm:17: Missing file x.gif\nEnd project update\n");
    Result again = runCli(box.dir(), "log --level 0");
    EXPECT_EQ(again.out, r0.out);
    EXPECT_EQ(sl::test::ReadWholeFile(box.path("korbinet.log")), log);
}

namespace {

// The records of a "siteloom.cfg", key by key.
std::vector<std::pair<std::string, std::string>> storeRecords(const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t p = 0;
    // A record is a 64-byte key field, a two-byte length with the low byte first, and the data.
    // The loop stops when fewer than 66 bytes are left, so a shorter tail is dropped silently.
    while (p + 66 <= bytes.size()) {
        // The casts keep bytes from 0x80 up from being sign-extended: 0x90 0x01 gives 144 + 256 =
        // 400, where a signed 0x90 would turn the result into -112.
        const std::size_t len =
            static_cast<unsigned char>(bytes[p + 64]) | (static_cast<unsigned char>(bytes[p + 65]) << 8);
        // The key ends at its first zero byte, so whatever follows it in the key field is not
        // compared. substr cuts a length that runs past the end, and the new p then ends the loop.
        out.emplace_back(std::string(bytes.c_str() + p), bytes.substr(p + 66, len));
        p += 66 + len;
    }
    return out;
}

}  // namespace

TEST(Cli, ConfigGetAndSetGoKeyByKeyAndLeaveTheOtherKeysAsTheyWere) {
    Sandbox box;
    const std::string fixture = sl::test::ReadWholeFile(std::string(SITELOOM_FIXTURES) + "/config/siteloom.cfg");
    struct Case {
        const char* args;
        int status;
        const char* out;  // the whole of stdout
        const char* changed;  // the one key whose bytes change, "" for none
    } cases[] = {
        {"config get 003", 0, "0x00102030\n", ""},
        {"config get 036", 0, "2\n", ""},
        {"config get 033", 0, "/home/ann/projects/shop.prj\n/home/ann/projects/Club Site.prj\n\n\n\n\n\n\n", ""},
        {"config set 003 0x00ABCDEF", 0, "003  text colour                        0x00ABCDEF\n", "003"},
        {"config set 010 0", 0, "010  message level                      0\n", "010"},
        {"config set 031 /x/beep.wav", 0, "031  sound \"Error\"                      /x/beep.wav\n", "031"},
        {"config set 010 2", 2, "", ""},
        {"config set 003 red", 2, "", ""},
        {"config set 014 -1", 2, "", ""},
        {"config set 011 100", 2, "", ""},  // follows the height
        {"config set 037 x", 2, "", ""},
        {"config get 999", 2, "", ""},
        {"config set 003", 2, "", ""},
    };
    for (const Case& c : cases) {
        // Each case starts from the untouched fixture, so a value set by one case cannot show up
        // in the next.
        box.write("siteloom.cfg", fixture);
        // stdout and stderr come back separately: the output can be compared whole, and a refusal
        // must leave it empty and explain itself on stderr.
        const sl::test::CliResult r = sl::test::RunCliApart(box.dir(), c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
        if (c.status != 0) {
            EXPECT_NE(r.err, "") << c.args;
        }
        const auto before = storeRecords(fixture);
        const auto after = storeRecords(sl::test::ReadWholeFile(box.path("siteloom.cfg")));
        // The loop below indexes both lists with the same i, so a differing count has to end the
        // test here.
        ASSERT_EQ(after.size(), before.size()) << c.args;
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i].first, before[i].first) << c.args;
            // The value of the changed key only has to differ; the exact new value is checked
            // through the printed line above. For a refused command no key is named, so the
            // records must all keep their data.
            if (before[i].first != c.changed)
                EXPECT_EQ(after[i].second, before[i].second) << c.args << " " << before[i].first;
            else
                EXPECT_NE(after[i].second, before[i].second) << c.args;
        }
    }
}

TEST(Cli, ConfigListingShowsEverySettingOfTheFile) {
    Sandbox box;
    box.write("siteloom.cfg", sl::test::ReadWholeFile(std::string(SITELOOM_FIXTURES) + "/config/siteloom.cfg"));
    const sl::test::CliResult r = sl::test::RunCliApart(box.dir(), "config");
    EXPECT_EQ(r.status, 0);
    for (const char* line :
         {"000  directory                          /home/ann/sites/\n", "014  resource splitter                  -5\n",
          "020  list font                          DejaVu Sans, 12, weight 700\n",
          "023  upload defaults                    dirs 711, files 600, CGI 700, method 0",
          "027  sound \"Startup\"                    /home/ann/sounds/s2.wav\n",
          "033  recent project 2                   /home/ann/projects/Club Site.prj\n",
          "\nFTP setups (2):\n  <Untitled>   ", "  Ann's host               host , user ,", "\nTelnet setups (1):\n",
          "\nTools (9):\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    // The whole output is searched, not just the key column, so no value in the fixture may
    // contain these digits either.
    EXPECT_EQ(r.out.find("022"), std::string::npos);  // the reserved block is no setting
}
