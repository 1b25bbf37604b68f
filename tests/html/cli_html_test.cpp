// The html, expand and grep commands of the real siteloom-cli binary.
#include "base/paths.h"
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

using sl::test::ReadWholeFile;
using sl::test::Sandbox;

namespace {

struct Result {
    // The status starts at -1, which none of the expected exit codes (0, 1 and 2) equals, so a
    // result that was never filled in cannot pass.
    int status = -1;
    std::string out;
};

Result cli(const Sandbox& home, const std::string& args) {
    auto r = sl::test::RunCli(home.dir(), args);
    return {r.status, r.out};
}

}  // namespace

TEST(HtmlCommands, HtmlListsElementsAndReferences) {
    Sandbox box;
    std::string page =
        box.write("site/page.htm", "<HTML><TITLE>Hi</TITLE><BODY BACKGROUND=bg.gif><IMG SRC=\"a.gif\"></HTML>");
    Result r = cli(box, "html '" + page + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Title: Hi\n"), std::string::npos) << r.out;
    // Texts and end tags count as elements: four opening tags, the text Hi and the closing TITLE
    // and HTML tags make seven.
    EXPECT_NE(r.out.find("Elements (7):"), std::string::npos) << r.out;
    // Elements are numbered from 0, so BODY, the fifth, shows 4. Its position is the offset in the
    // page: 6 + 7 + 2 + 8 = 23.
    EXPECT_NE(r.out.find("     4   25  BODY           pos 23\n"), std::string::npos) << r.out;
    // The position is where the IMG tag starts, not its SRC: BODY starts at 23 and is 24
    // characters long, which gives 47.
    EXPECT_NE(r.out.find("SRC parameter in <IMG> tag               a.gif  pos 47"), std::string::npos) << r.out;
    // A command that only reads writes no tag table: the built-in rows read the page.
    EXPECT_EQ(sl::FileSize(box.path("korbinet.tag")), -1);

    box.write("site/notes.htm", "plain text, no tags\n");
    Result bad = cli(box, "html '" + box.path("site/notes.htm") + "'");
    EXPECT_EQ(bad.status, 1);
    // Reading leaves the log alone: the reason is printed at once.
    EXPECT_NE(bad.out.find("Not an HTML file (doesn't start with <HTML> tag)"), std::string::npos) << bad.out;
    EXPECT_EQ(cli(box, "html").status, 2);
}

TEST(HtmlCommands, ExpandAndGrep) {
    Sandbox box;
    box.write("site/inc.htm", "INCLUDED");
    std::string page = box.write("site/page.htm", "<HTML><#INCLUDE SRC=\"inc.htm\"> title TITLE");
    std::string out = box.path("site/korbinet.xfr");
    Result r = cli(box, "expand '" + page + "' '" + out + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReadWholeFile(out), "<HTML>INCLUDED title TITLE");
    // An include that cannot be read fails the expansion: nothing is written.
    EXPECT_EQ(cli(box, "expand '" + page + "' '" + out + "' --project /nonexistent-siteloom/").status, 2);
    EXPECT_EQ(ReadWholeFile(out), "<HTML>INCLUDED title TITLE");

    Result g = cli(box, "grep '" + page + "' title");
    EXPECT_EQ(g.status, 0);
    // Line and column count from 1 in the unexpanded source: HTML takes 6 characters, the include
    // 24 and a space one, so title starts at column 32 and TITLE at 38.
    EXPECT_EQ(g.out,
              page + ":1:32: <HTML><#INCLUDE SRC=\"inc.htm\"> title TITLE\n" + page +
                  ":1:38: <HTML><#INCLUDE SRC=\"inc.htm\"> title TITLE\n");
    Result cs = cli(box, "grep '" + page + "' title --case");
    EXPECT_EQ(cs.out, page + ":1:32: <HTML><#INCLUDE SRC=\"inc.htm\"> title TITLE\n");
    // A search without a hit gives status 1, while a search text of 65 characters or an unreadable
    // file gives 2.
    EXPECT_EQ(cli(box, "grep '" + page + "' nothing").status, 1);
    EXPECT_EQ(cli(box, "grep '" + page + "' " + std::string(65, 'x')).status, 2);
    EXPECT_EQ(cli(box, "grep '" + box.path("none.htm") + "' x").status, 2);
}
