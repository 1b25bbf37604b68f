// The check of the project on a site kept in folders: the plain check and
// the deep one, on the same pages.
#include "../project/site_fixture.h"
#include "project/project_ops.h"
#include "site/check_project.h"

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::test;

namespace {

// The warnings expected below follow this order of pages. A.htm and a.htm differ only in case and
// must count as two files.
const std::vector<std::string> kTreePages{"index.html",     "A.htm",          "a.htm",           "sub/c.htm",
                                          "sub/index.html", "sub/deep/d.htm", "docs/guide.html", "news/index.html"};

// Each test builds its own copy, so one check's log never reaches another. The constructor uses
// EXPECT because gtest's ASSERT macros return from the function, which a constructor does not
// allow.
struct TreeCheck {
    SiteWorld w{"tree"};
    TreeCheck() {
        std::vector<std::string> files;
        for (const auto& n : kTreePages) files.push_back(w.site + n);
        EXPECT_TRUE(AddDocuments(*w.doc, &files));
    }
    // The check's warnings, in log order.
    std::vector<std::string> Warnings() const {
        // Each entry runs from "File: " to the end of its line, which drops whatever the log puts
        // before it. On a last line without a line end, `end` is npos and substr stops at the end
        // of the log. Comparing the whole vector also catches extra, repeated or reordered
        // warnings.
        std::vector<std::string> out;
        const std::string log = w.Log();
        for (std::size_t at = log.find("File: "); at != std::string::npos; at = log.find("File: ", at + 1)) {
            const std::size_t end = log.find_first_of("\r\n", at);
            out.push_back(log.substr(at, end - at));
        }
        return out;
    }
};

struct Expected {
    const char* page;  // relative to the site
    // The first occurrence in the page is taken, so the text must be long enough to single out the
    // tag that is meant.
    const char* tag;  // the tag as the page holds it, for its position
    const char* problem;  // "Missing file", "Missing anchor"
    const char* named;  // relative to the site
    const char* description;
};

// Builds the full text the log should hold, with the position as a zero-based byte offset read
// from the page itself, so editing a fixture page needs no new numbers here. For the logo.gif row
// it names sub/c.htm by full path at the front, <site>sub/logo.gif as the missing file, and plain
// c.htm at the end. A tag not found fails the test here, before the comparison.
std::string warning(const SiteWorld& w, const Expected& e) {
    const std::string page = w.site + e.page;
    const std::size_t pos = ReadWholeFile(page).find(e.tag);
    EXPECT_NE(pos, std::string::npos) << e.tag;
    return "File: " + page + " Pos: " + std::to_string(pos) + " " + e.problem + " \"" + w.site + e.named + "\" in " +
        e.description + " in " + FileNamePart(page);
}

std::vector<std::string> warnings(const SiteWorld& w, const std::vector<Expected>& expected) {
    std::vector<std::string> out;
    for (const Expected& e : expected) out.push_back(warning(w, e));
    return out;
}

constexpr const char* kHref = "HREF parameter in <A> tag";
constexpr const char* kSrc = "SRC parameter in <IMG> tag";

// A result of 0 means that problems were found. The missing pics/gone.gif of index.html does not
// appear here because its name holds a "/"; the deep check below reports it.
TEST(CheckSiteTree, ThePlainCheckVerifiesNamesWithoutFoldersFromThePagesDirectory) {
    TreeCheck t;
    EXPECT_EQ(CheckProject(*t.w.doc, CheckDepth::Plain), 0);
    // "logo.gif" in sub/c.htm is looked for in sub/; names with "/" and
    // "#" references are passed over.
    EXPECT_EQ(t.Warnings(),
              warnings(t.w,
                       {
                           {"index.html", "<A HREF=\"missing.htm\">", "Missing file", "missing.htm", kHref},
                           {"sub/c.htm", "<IMG SRC=\"logo.gif\">", "Missing file", "sub/logo.gif", kSrc},
                       }));
}

// The two warnings of the plain check come back among the seven here. References are resolved from
// the folder of the page that holds them: "../c.htm#lost" in sub/deep/d.htm becomes
// sub/c.htm#lost. A missing anchor is reported with its "#" part, since the file itself was found.
TEST(CheckSiteTree, TheDeepCheckVerifiesEveryReferenceOfTheSite) {
    TreeCheck t;
    EXPECT_EQ(CheckProject(*t.w.doc, CheckDepth::Deep), 0);
    // Found: "/" paths from the site root (also "/sub/../index.html"), the
    // folder "sub/", anchors by NAME, by ID and of a MAP, pages in a
    // sibling folder, A.htm beside a.htm, pictures shared by many pages.
    EXPECT_EQ(
        t.Warnings(),
        warnings(t.w,
                 {
                     {"index.html", "<A HREF=\"missing.htm\">", "Missing file", "missing.htm", kHref},
                     {"index.html", "<IMG SRC=\"pics/gone.gif\">", "Missing file", "pics/gone.gif", kSrc},
                     {"index.html", "<A HREF=\"docs/guide.html#nosuch\">", "Missing anchor", "docs/guide.html#nosuch",
                      kHref},
                     {"sub/c.htm", "<IMG SRC=\"logo.gif\">", "Missing file", "sub/logo.gif", kSrc},
                     {"sub/deep/d.htm", "<A HREF=\"../c.htm#lost\">", "Missing anchor", "sub/c.htm#lost", kHref},
                     {"sub/deep/d.htm", "<IMG SRC=\"../../pics/none.gif\">", "Missing file", "pics/none.gif", kSrc},
                     {"docs/guide.html", "<AREA SHAPE=rect COORDS=\"10,0,20,10\" HREF='../gone.htm'>", "Missing file",
                      "gone.htm", "HREF parameter in <AREA> tag"},
                 }));
}

// Only self.html joins the project, yet "#n" in sub/index.html must still be reported, so the
// check has to read the anchors of a page the project does not list.
TEST(CheckSiteTree, AnAnchorOfThePageItselfAndOfAPageNotInTheProject) {
    SiteWorld w{"tree"};
    w.box.write("site/extra/self.html",
                "<HTML><P ID=here>x<A HREF=\"#here\">a</A><A HREF='#gone'>b</A><A HREF=\"../sub/index.html#n\">c</A>"
                "<A HREF=\"../sub/index.html\">d</A><A HREF=\"?q=1#here\">e</A></HTML>");
    const std::vector<std::string> files{w.site + "extra/self.html"};
    ASSERT_TRUE(AddDocuments(*w.doc, &files));
    EXPECT_EQ(CheckProject(*w.doc, CheckDepth::Deep), 0);
    std::vector<std::string> found;
    const std::string log = w.Log();
    // Turning each lookup into a word lets one comparison show which of the three went wrong. The
    // closing quote is part of the searched text, so a longer anchor name beginning the same way
    // does not match.
    for (const char* named : {"extra/self.html#here", "extra/self.html#gone", "sub/index.html#n"})
        found.push_back(log.find("Missing anchor \"" + w.site + named + "\"") != std::string::npos ? "found"
                                                                                                   : "absent");
    EXPECT_EQ(found, (std::vector<std::string>{"absent", "found", "found"})) << log;
}

// Links a and b reach the same heading, one with %20 in the anchor and one with a plain space, and
// neither may be reported. The two that fail are logged in the encoded spelling of the link, not
// the decoded one.
TEST(CheckSiteTree, PercentEncodedNamesAndAnchorsAreFound) {
    SiteWorld w{"tree"};
    w.box.write("site/docs/read me.html", "<HTML><H2 ID=\"first step\">One</H2></HTML>");
    w.box.write("site/docs/links.html",
                "<HTML><A HREF=\"read%20me.html#first%20step\">a</A><A HREF='read%20me.html#first step'>b</A>"
                "<A HREF=\"read%20me.html#second%20step\">c</A><A HREF=\"read%2Fme.html\">d</A></HTML>");
    const std::vector<std::string> files{w.site + "docs/links.html"};
    ASSERT_TRUE(AddDocuments(*w.doc, &files));
    EXPECT_EQ(CheckProject(*w.doc, CheckDepth::Deep), 0);
    std::vector<std::string> problems;
    const std::string log = w.Log();
    // Keeps the text from "Missing" up to the next " in ", leaving out page, position and tag. A
    // sandbox path containing " in " would cut it short.
    for (std::size_t at = log.find(" Missing "); at != std::string::npos; at = log.find(" Missing ", at + 1))
        problems.push_back(log.substr(at + 1, log.find(" in ", at) - at - 1));
    EXPECT_EQ(problems,
              (std::vector<std::string>{"Missing anchor \"" + w.site + "docs/read%20me.html#second%20step\"",
                                        "Missing file \"" + w.site + "docs/read%2Fme.html\""}))
        << log;
}

// A result of 1 means that no problem was found. The pages with broken links lie in the same tree
// but are not added, so they must not affect the result.
TEST(CheckSiteTree, APageWithoutProblemsPassesBothChecks) {
    SiteWorld w{"tree"};
    const std::vector<std::string> files{w.site + "news/index.html", w.site + "a.htm"};
    ASSERT_TRUE(AddDocuments(*w.doc, &files));
    EXPECT_EQ(CheckProject(*w.doc, CheckDepth::Plain), 1);
    EXPECT_EQ(CheckProject(*w.doc, CheckDepth::Deep), 1);
}

}  // namespace
