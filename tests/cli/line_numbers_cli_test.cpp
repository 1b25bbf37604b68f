// grep, search and check of the real siteloom-cli binary place what they
// find as FILE:LINE:COLUMN:, whatever ends the lines of the file.
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using sl::test::Sandbox;

namespace {

using Result = sl::test::CliResult;

// Checks the positions that "grep", "search" and "check" print, counted from 1, with the same text
// under LF, CR LF and CR line ends. joined() builds each file from a list of lines, and the
// expected output is the same for the three kinds, so a line end counted twice or not at all shows
// up as a shifted number. The search and check tests first import the page into a project, since
// these commands work on projects and not on single files.
Result cli(const Sandbox& box, const std::string& args) { return sl::test::RunCliApart(box.dir(), args, box.dir()); }

// The same lines joined by each kind of line end.
struct LineEnd {
    // Added to the failure messages, as the ends themselves cannot be seen in print.
    const char* name;
    const char* end;
};
const LineEnd kLineEnds[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};

// Ends every line, the last one too; the mixed file below covers a last line without an end.
std::string joined(const std::vector<std::string>& lines, const char* end) {
    std::string text;
    for (const std::string& l : lines) text += l + end;
    return text;
}

TEST(LineNumbersCli, GrepPrintsLineAndColumnOfEachHit) {
    const std::vector<std::string> lines{"first line", "a foo here", "", "nothing", "  foo and FOO"};
    for (const LineEnd& e : kLineEnds) {
        Sandbox box;
        box.write("f.txt", joined(lines, e.end));
        Result r = cli(box, "grep f.txt foo");
        EXPECT_EQ(r.status, 0) << e.name << r.err;
        EXPECT_EQ(r.out, "f.txt:2:3: a foo here\nf.txt:5:3:   foo and FOO\nf.txt:5:11:   foo and FOO\n") << e.name;
        // With --case only the hit in capitals remains.
        Result exact = cli(box, "grep f.txt FOO --case");
        EXPECT_EQ(exact.out, "f.txt:5:11:   foo and FOO\n") << e.name;
    }
}

TEST(LineNumbersCli, GrepPlacesHitsInLongAndMixedFiles) {
    Sandbox box;
    // Lines longer than any read buffer, and every line end in one file:
    // the numbers still count lines and the columns bytes.
    const std::string longLine(20000, 'x');
    box.write("mixed.txt", longLine + "\r\n" + longLine + "needle\r" + "needle\n\nend needle");
    Result r = cli(box, "grep mixed.txt needle");
    ASSERT_EQ(r.status, 0) << r.err;
    // The first entry stops after the position, since the text of that line is over 20000
    // characters long.
    const std::vector<std::string> expected{"mixed.txt:2:20001: ", "mixed.txt:3:1: needle\n",
                                            "mixed.txt:5:5: end needle\n"};
    std::size_t from = 0;
    for (const std::string& part : expected) {
        const std::size_t at = r.out.find(part, from);
        ASSERT_NE(at, std::string::npos) << part << "\n" << r.out.substr(0, 200);
        // Searching on from the end of the last match also proves the order of the hits.
        from = at + part.size();
    }
}

TEST(LineNumbersCli, SearchPrintsEachHitThenTheCount) {
    for (const LineEnd& e : kLineEnds) {
        Sandbox box;
        // write() hands back the path of the file, which is how "search" and "check" name the page
        // in their output.
        const std::string page = box.write(
            "site/index.htm",
            joined({"<HTML><HEAD><TITLE>Home</TITLE></HEAD>", "<BODY>", "<P>Find the Marker</P>", "</BODY></HTML>"},
                   e.end));
        ASSERT_EQ(cli(box, "import-dir site --project site/site.prj --name Demo").status, 0) << e.name;
        Result r = cli(box, "search site/site.prj marker");
        EXPECT_EQ(r.status, 0) << e.name << r.err;
        // Case is ignored by default: "marker" finds "Marker" at column 13, after "<P>" and the
        // ten characters of "Find the" with its blanks and "the ".
        EXPECT_EQ(r.out, page + ":3:13: <P>Find the Marker</P>\n1 found\n") << e.name;
        Result none = cli(box, "search site/site.prj absent");
        // Finding nothing gives status 1, yet the count is still printed.
        EXPECT_EQ(none.status, 1) << e.name;
        EXPECT_EQ(none.out, "0 found\n") << e.name;
    }
}

TEST(LineNumbersCli, CheckInLinesFormatPlacesEachProblemAtItsTag) {
    for (const LineEnd& e : kLineEnds) {
        Sandbox box;
        box.write("site/here.gif", "");
        const std::string page =
            box.write("site/index.htm",
                      joined({"<HTML><HEAD><TITLE>Home</TITLE></HEAD>", "<BODY>", "<P>A <IMG SRC=\"gone.gif\">",
                              "<A HREF='lost.htm'>x</A> <A HREF=\"index.htm\">home</A>", "</BODY></HTML>"},
                             e.end));
        ASSERT_EQ(cli(box, "import-dir site --project site/site.prj --name Demo").status, 0) << e.name;
        Result lines = cli(box, "check site/site.prj --format=lines");
        EXPECT_EQ(lines.status, 1) << e.name << lines.err;
        // The column is that of the tag, not of the attribute: "<P>A " takes five characters, so
        // the picture is at 3:6. The link to index.htm is not listed because that file exists.
        EXPECT_EQ(lines.out,
                  page + ":3:6: Missing file \"" + box.dir() + "site/gone.gif\" in SRC parameter in <IMG> tag\n" +
                      page + ":4:1: Missing file \"" + box.dir() + "site/lost.htm\" in HREF parameter in <A> tag\n")
            << e.name;
        // The default output stays the logged warnings.
        Result log = cli(box, "check site/site.prj");
        EXPECT_EQ(log.status, 1) << e.name;
        EXPECT_NE(log.out.find("in <IMG> tag in index.htm"), std::string::npos) << log.out;
        // The position prefix belongs to the lines format alone and must not leak into the log.
        EXPECT_EQ(log.out.find(page + ":3:"), std::string::npos) << log.out;
    }
}

TEST(LineNumbersCli, CheckRefusesAnUnknownFormat) {
    Sandbox box;
    box.write("site/index.htm", "<HTML><BODY></BODY></HTML>\n");
    ASSERT_EQ(cli(box, "import-dir site --project site/site.prj --name Demo").status, 0);
    Result r = cli(box, "check site/site.prj --format=json");
    // 2 tells a wrong option apart from the 1 that "check" returns when it finds problems.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--format"), std::string::npos) << r.err;
}

}  // namespace
