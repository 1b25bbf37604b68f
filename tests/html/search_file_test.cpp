/*
 * Checks the search for a text in one file: where each hit is reported, which line is shown with
 * it, and what is returned. Each hit goes to a callback, or to the log when none is given, and the
 * return value is the number of hits, with -1 for a file that cannot be read. The position counts
 * characters from the start of the file up to the last character of the hit, leaving out tabs, LF
 * and CR.
 */
#include "html/search_file.h"

#include "support/captured_log.h"

#include <gtest/gtest.h>

using namespace sl;
using sl::test::CapturedLog;
using sl::test::Sandbox;

namespace {

std::vector<long> positions(const std::string& contents, const std::string& text, bool caseSensitive,
                            std::vector<std::string>* lines = nullptr) {
    Sandbox box;
    std::string path = box.write("page.htm", contents);
    std::vector<long> found;
    int n = SearchInFile(text, caseSensitive, path, [&](const Occurrence& o) {
        found.push_back(o.position);
        if (lines) lines->push_back(o.line);
    });
    // The returned count has to agree with the number of callbacks; a failed read would return -1
    // and show up here.
    EXPECT_EQ(n, static_cast<int>(found.size()));
    return found;
}

}  // namespace

TEST(SearchInFile, PositionsAndCounts) {
    struct Case {
        const char* what;
        std::string contents;
        const char* text;
        bool caseSensitive;
        std::vector<long> want;
    };
    // Positions mark the end of a hit. In the second case a, b, c and d count as 1 to 4 and the
    // line end as nothing, so cd is reported at 4, not 3.
    const Case cases[] = {
        {"three occurrences", "one x two x three x", "x", false, {5, 11, 19}},
        {"tab, LF and CR are not counted", "ab\r\ncd", "cd", false, {4}},
        {"ignoring case", "<title>Title TITLE", "TITLE", false, {6, 12, 18}},
        {"case sensitive", "<title>Title TITLE", "TITLE", true, {18}},
        {"no overlap", "aaaa", "aa", false, {2, 4}},
        {"text at the very end", "\t\tend", "end", false, {3}},
        {"longer than the file", "ab", "abc", false, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(positions(c.contents, c.text, c.caseSensitive), c.want) << c.what;
}

TEST(SearchInFile, ReportsTheCurrentLine) {
    std::vector<std::string> lines;
    std::string big(3000, 'z');  // lines longer than a buffer piece
    positions("first find\r\nsecond line find\r\n" + big + "find\r\nlast", "find", false, &lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "first find\r");
    EXPECT_EQ(lines[1], "second line find\r");
    // The hit lies behind 3000 other characters, and only the first 1024 of its line are reported,
    // so the line shown need not contain the hit.
    EXPECT_EQ(lines[2], big.substr(0, 1024));

    // LF-ended, CR-ended and mixed files show the hit's own line too.
    struct Case {
        const char* what;
        std::string contents;
        std::vector<std::string> lines;
    } cases[] = {
        {"LF", "one\ntwo find\n\nthree find\n", {"two find", "three find"}},
        {"CR", "one\rtwo find\rthree find", {"two find\r", "three find"}},
        {"mixed", "find one\r\ntwo\nthree find\n\r\nfour find", {"find one\r", "three find", "four find"}},
        {"LF after a long line", big + "\nfind", {"find"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        positions(c.contents, "find", false, &got);
        EXPECT_EQ(got, c.lines) << c.what;
    }

    Sandbox box;
    CapturedLog log;
    std::string path = box.write("p.htm", "x\r\ny x");
    EXPECT_EQ(SearchInFile("x", false, path), 2);
    // Without a callback the hits go to the log, where the CR at the end of the first line appears
    // as a space.
    EXPECT_EQ(log.texts(4),
              (std::vector<std::string>{"File: " + path + " Pos: 1 x ", "File: " + path + " Pos: 4 y x"}));
    EXPECT_EQ(SearchInFile("x", false, box.path("missing.htm")), -1);
    EXPECT_EQ(SearchInFile("", false, path), 0);
}
