// The project and picture commands of the real siteloom-cli binary.
#include "base/paths.h"
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

using sl::test::Sandbox;

namespace {

// Runs project and picture commands in a sandbox made for each test, then checks the exit status,
// the printed text and the files left behind. Calls within a test often build on each other: new
// writes a project that info reads back, and a first thumb fills the cache that the second one
// finds. Their order therefore matters, and steps that later ones depend on are checked with
// ASSERT.
struct Result {
    int status;
    std::string out;
};

// Relative names in the arguments, such as site.prj, end up as files in the sandbox. The out field
// carries error messages too, which the refusal tests rely on.
Result cli(const Sandbox& box, const std::string& args) {
    auto r = sl::test::RunCli(box.dir(), args, box.dir());
    return {r.status, r.out};
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Sets a wide range of options in one call and reads them back through a second process, so the
// values must have survived being written to the project file.
TEST(ProjectCli, NewThenInfo) {
    Sandbox box;
    box.write("pw", "s3cret\n");
    Result made = cli(box,
                      "new site --name 'My Site' --target Live --site-url http://www.example.org/ "
                      "--remote-dir /www --publish-dir /srv/pub --home-local index.htm --home-remote index.html "
                      "--cgi-dir /cgi-bin --map-type client --ftp-host ftp.example.org --ftp-user web "
                      "--ftp-password-file pw --ftp-timeout 45 --perm-method telnet --dir-perm 750 "
                      "--file-perm 640 --cgi-perm 711 --telnet-host shell.example.org --prompt '$'");
    ASSERT_EQ(made.status, 0) << made.out;
    // The project was named "site" without an extension; the file gets ".prj" added.
    EXPECT_TRUE(sl::FileExists(box.path("site.prj")));
    Result info = cli(box, "info site.prj");
    ASSERT_EQ(info.status, 0) << info.out;
    // Some values come back normalised: "/www" is shown as "/www/" and "/srv/pub" as "/srv/pub/".
    // The password appears only as "(set)".
    for (const char* part : {"Project: My Site", "Target 0: Live", "site URL http://www.example.org/",
                             "remote dir /www/, publish dir /srv/pub/, CGI-BIN /cgi-bin/", "maps client-side",
                             "FTP ftp.example.org user web password (set) timeout 45",
                             "Telnet shell.example.org prompt '$'", "dirs 750, files 640, CGI 711, set by Telnet",
                             "0 target   Live", "1   folder   CGI-BIN /cgi-bin/  [level 1"}) {
        EXPECT_TRUE(has(info.out, part)) << part << "\n" << info.out;
    }
    EXPECT_FALSE(has(info.out, "s3cret"));
    EXPECT_FALSE(has(sl::test::ReadWholeFile(box.path("korbinet.log")), "s3cret"));
    // An existing project is not replaced by accident.
    EXPECT_EQ(cli(box, "new site.prj --name Other").status, 2);
}

TEST(ProjectCli, RefusesValuesThatDoNotFit) {
    Sandbox box;
    // 300 characters exceed the 260 allowed for the site URL; the host in the next row, with 70,
    // exceeds its limit of 64.
    const std::string tooLong(300, 'a');
    struct Case {
        std::string args, message;
    };
    // Each row breaks one rule: 758, for example, fails because 8 is not an octal digit. The
    // password file and the project of the last row are never created, so those rows test failed
    // reads.
    const Case cases[] = {
        {"new a --name x --site-url " + tooLong, "--site-url is longer than 260 characters"},
        {"new a --name x --ftp-host " + std::string(70, 'h'), "--ftp-host is longer than 64 characters"},
        {"new a --name x --dir-perm 758", "--dir-perm needs octal digits"},
        {"new a --name x --map-type fancy", "--map-type must be one of ncsa cern client"},
        {"new a --name x --prompt ab", "--prompt needs one character"},
        {"new a --name x --ftp-password-file nowhere", "cannot read the password"},
        {"new a", "new needs --name"},
        {"info damaged.prj", "Unable to open file"},
    };
    for (const Case& c : cases) {
        Result r = cli(box, c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(has(r.out, c.message)) << c.args << "\n" << r.out;
    }
    // One check after the loop is enough, because the refused new commands all use the name "a".
    EXPECT_FALSE(sl::FileExists(box.path("a.prj")));
}

TEST(ProjectCli, ImageAndThumb) {
    Sandbox box;
    const std::string fixtures = std::string(SITELOOM_FIXTURES) + "/images/";
    Result r = cli(box, "image " + fixtures + "interlaced_150x300.gif");
    ASSERT_EQ(r.status, 0) << r.out;
    // 5 bits per pixel give 2 to the power of 5, that is 32 colours.
    EXPECT_TRUE(has(r.out, "GIF, 150 x 300, 5 bits per pixel, 32 colours, interlaced")) << r.out;
    EXPECT_EQ(cli(box, "image " + fixtures + "not_an_image.gif").status, 2);

    // The copy in the sandbox lets the picture be named by a relative path, which the check of the
    // cache record at the end needs.
    box.write("pic.jpg", sl::test::ReadWholeFile(fixtures + "rgb24_300x150.jpg"));
    r = cli(box, "thumb pic.jpg");
    ASSERT_EQ(r.status, 0) << r.out;
    // Without --box the box is 82. The longer side is fitted to it and the shape kept: 300 becomes
    // 82, and 150 * 82 / 300 gives 41.
    EXPECT_TRUE(has(r.out, "thumbnail made, 82 x 41 for box 82, 256 colours; picture 300 x 150")) << r.out;
    r = cli(box, "thumb pic.jpg");
    EXPECT_TRUE(has(r.out, "thumbnail found in the cache")) << r.out;
    // A thumbnail cached for another box does not count as found: this one is made anew, 62 wide
    // and 150 * 62 / 300 = 31 high.
    r = cli(box, "thumb pic.jpg --box 62");
    EXPECT_TRUE(has(r.out, "thumbnail made, 62 x 31 for box 62")) << r.out;
    EXPECT_TRUE(sl::FileExists(box.path("korbinet.thm")));
    // The cache record names the picture by its whole path, though it was typed relative.
    EXPECT_TRUE(has(sl::test::ReadWholeFile(box.path("korbinet.thm")), box.path("pic.jpg")));
}

TEST(ProjectCli, RelativeProjectPathsAreRememberedWhole) {
    Sandbox box;
    ASSERT_EQ(cli(box, "new site --name Site").status, 0);
    // Uses the same project a second time, so that the list of recent projects could gain a
    // duplicate; one entry is expected.
    ASSERT_EQ(cli(box, "info site.prj").status, 0);
    const Result config = cli(box, "config");
    std::vector<std::string> recent;
    std::size_t at = 0;
    // Collects each match up to the end of its line and resumes from there. Should the last line
    // lack a newline, end is npos: substr takes the rest and the next find ends the loop.
    while ((at = config.out.find("recent project", at)) != std::string::npos) {
        const std::size_t end = config.out.find('\n', at);
        recent.push_back(config.out.substr(at, end - at));
        at = end;
    }
    ASSERT_EQ(recent.size(), 1u) << config.out;
    EXPECT_TRUE(has(recent[0], box.path("site.prj"))) << recent[0];
}

TEST(ProjectCli, FtpHostFormsAndThePassiveSwitch) {
    Sandbox box;
    // The brackets separate the colons of the IPv6 address from the one before port 2121.
    Result made = cli(box, "new site --name Web --target Live --ftp-host ftp://[2001:db8::7]:2121/ --passive");
    ASSERT_EQ(made.status, 0) << made.out;
    // The project file holds the host as typed; the switch lies beside it.
    EXPECT_EQ(sl::test::ReadWholeFile(box.path("site.hosts")), "passive 0 Live\n");
    Result info = cli(box, "info site.prj");
    // No user, password or timeout was given, hence the empty user between two spaces, "(none)"
    // and the timeout of 30.
    EXPECT_TRUE(has(info.out, "FTP ftp://[2001:db8::7]:2121/ user  password (none) timeout 30 passive;")) << info.out;

    // Without the switch no file is written, and an old project reads as active.
    ASSERT_EQ(cli(box, "new plain --name Plain --ftp-host ftp.example.org:21").status, 0);
    EXPECT_FALSE(sl::FileExists(box.path("plain.hosts")));
    EXPECT_FALSE(has(cli(box, "info plain.prj").out, "passive"));

    // The hosts fail for different reasons: port 0 is out of range, a bracket is not closed, and
    // gopher is not an accepted protocol.
    struct Case {
        std::string host, message;
    } refused[] = {
        {"ftp.example.org:0", "--ftp-host: the host \"ftp.example.org:0\" names no port from 1 to 65535"},
        {"[2001:db8::7", "--ftp-host: the host \"[2001:db8::7\" has an unbalanced bracket"},
        {"gopher://x", "names an unknown protocol"},
    };
    for (const Case& c : refused) {
        Result r = cli(box, "new bad --name Bad --ftp-host '" + c.host + "'");
        EXPECT_EQ(r.status, 2) << c.host;
        EXPECT_TRUE(has(r.out, c.message)) << r.out;
        // Checked inside the loop because the rows share one project name, so a file left behind
        // is reported with the host that caused it.
        EXPECT_FALSE(sl::FileExists(box.path("bad.prj")));
    }
}
