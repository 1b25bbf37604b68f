// The check, the generated site pages and the project search on real
// projects made from the fixture sites.
#include "../project/site_fixture.h"
#include "site/check_project.h"
#include "site/import_dir.h"
#include "site/search_project.h"
#include "site/site_pages.h"
#include "project/project_ops.h"

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::test;

namespace {

// Names are relative to the site folder, and w.site already ends in its separator. ASSERT_TRUE
// leaves only this helper when it fails, so the calling test still runs on, with whatever was
// added.
void addAll(SiteWorld& w, const std::vector<std::string>& names) {
    std::vector<std::string> files;
    for (const auto& n : names) files.push_back(w.site + n);
    ASSERT_TRUE(AddDocuments(*w.doc, &files));
}

// The search resumes one character after each hit, not after its end, so overlapping matches count
// too: "aa" is found twice in "aaa". The markup counted below can't overlap itself, so there the
// result is the plain number of occurrences.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The lines of the log after its time stamps.
std::vector<std::string> logLines(const SiteWorld& w) {
    std::vector<std::string> out;
    const std::string log = w.Log();
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        // A last line without a line feed runs to the end of the log; start then lands past the
        // end and the loop stops.
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(start, end - start);
        // The CR goes before the length test, so that a line with nothing after its stamp is not
        // kept as a lone CR.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The first 21 characters are the stamp. A line of 21 characters or fewer has no text
        // after it and is dropped, which also keeps substr within range.
        if (line.size() > 21) out.push_back(line.substr(21));
        start = end + 1;
    }
    return out;
}

// The whole log is compared, so a further line, such as a closing summary, would fail this test.
// An empty project still returns 1, where the check with warnings below returns 0.
TEST(CheckProject, WithoutDocumentsLogsOnlyTheBeginning) {
    SiteWorld w;
    EXPECT_EQ(CheckProject(*w.doc), 1);
    EXPECT_EQ(logLines(w), (std::vector<std::string>{"Ver. 1.1b/32", "Begin check project for errors"}));
}

// The page mixes names the check looks up on disk with ones it must pass over: MAILTO, news and
// ftp addresses. The "#top" after logo.gif must not make that file count as missing.
TEST(CheckProject, VerifiesPlainNamesOnly) {
    SiteWorld w;
    WriteWholeFile(w.site + "check.htm",
                   "<HTML><A HREF=\"logo.gif#top\">a</A><IMG SRC=\"images/logo.gif\"><A HREF=\"MAILTO:me\">m</A>"
                   "<A HREF=\"news:comp.x\">n</A><A HREF=\"ftp://host/x\">f</A><IMG SRC=\"gone.gif\">"
                   "<IMG SRC=\"gone.gif\" ALT=\"again\"><IMG SRC=\"broken.gif\"><A HREF=\"page.htm\">p</A></HTML>");
    addAll(w, {"check.htm"});
    EXPECT_EQ(CheckProject(*w.doc), 0);
    // Only the "File: " lines are kept, so the opening lines of the log don't matter here, but the
    // order of the warnings does.
    std::vector<std::string> warnings;
    for (const std::string& line : logLines(w))
        if (line.rfind("File: ", 0) == 0) warnings.push_back(line);
    const std::string doc = w.site + "check.htm";
    // Pos is the zero-based offset of the tag's "<". The text before the first gone.gif tag is 141
    // characters; that tag is 20 long, giving 161, and the next, with its ALT, is 32 long, giving
    // 193. A file missing in two places is reported at both, and a file that exists but can't be
    // read as a picture gets its own wording.
    const std::vector<std::string> expected{
        "File: " + doc + " Pos: 141 Missing file \"" + w.site + "gone.gif\" in SRC parameter in <IMG> tag in check.htm",
        "File: " + doc + " Pos: 161 Missing file \"" + w.site + "gone.gif\" in SRC parameter in <IMG> tag in check.htm",
        "File: " + doc + " Pos: 193 Unreadable graphics file \"" + w.site +
            "broken.gif\" in SRC parameter in <IMG> tag in check.htm",
    };
    EXPECT_EQ(warnings, expected);
}

// The large tag is the small size plus one: 3 gives 4, -2 gives -1, and 7 gives 8 with no upper
// limit applied. An empty size means 3, and an empty face or colour leaves its attribute out
// altogether.
TEST(FontTags, FromTheSettings) {
    struct Case {
        const char *face, *size, *colour, *small, *large;
    } cases[] = {
        {"", "", "", "<FONT SIZE=3>", "<FONT SIZE=4>"},
        {"Arial", "-2", "", "<FONT SIZE=-2 FACE=\"Arial\">", "<FONT SIZE=-1 FACE=\"Arial\">"},
        {"Arial,Helvetica", "7", "#FF0080", "<FONT SIZE=7 FACE=\"Arial,Helvetica\" COLOR=\"#FF0080\">",
         "<FONT SIZE=8 FACE=\"Arial,Helvetica\" COLOR=\"#FF0080\">"},
    };
    for (const Case& c : cases) {
        FontTags t = MakeFontTags(c.face, c.size, c.colour);
        EXPECT_EQ(t.small, c.small);
        EXPECT_EQ(t.large, c.large);
    }
}

TEST(ColourText, BothWays) {
    EXPECT_EQ(ColourText(255, 0, 128), "#FF0080");
    // Reading needs a "#" and six hex digits of either case; text after them is ignored. Five
    // digits, a missing "#" or a non-hex digit gives black.
    struct Case {
        const char* text;
        int r, g, b;
    } cases[] = {{"#ff0080", 255, 0, 128}, {"#FF0080xx", 255, 0, 128}, {"FF0080", 0, 0, 0},
                 {"#FF008", 0, 0, 0},      {"#GG0000", 0, 0, 0},       {"", 0, 0, 0}};
    for (const Case& c : cases) {
        // Starting from 1 shows that a failed read really writes zeros and doesn't just leave the
        // caller's values alone.
        std::uint8_t r = 1, g = 1, b = 1;
        ColourFromText(c.text, r, g, b);
        EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{c.r, c.g, c.b})) << c.text;
    }
}

TEST(SitePages, IndexGroupsSortsAndDropsRepeats) {
    SiteWorld w("pages");
    addAll(w, {"index.htm", "a.htm", "b.htm", "c.htm"});
    std::vector<std::string> shown;
    // No dialog answer is set, so the page goes to the suggested name, siteindx.htm. The callback
    // must receive the full path exactly once.
    ASSERT_EQ(CreateIndex(*w.doc, [&](const std::string& p) { shown.push_back(p); }), 1);
    const std::string page = ReadWholeFile(w.site + "siteindx.htm");
    EXPECT_EQ(page.rfind("<HTML>\r\n\r\n<!-- This document was generated automatically by Quillmore Siteloom -->", 0),
              0u);
    EXPECT_NE(page.find("<TITLE>Main - Index</TITLE>"), std::string::npos);
    EXPECT_EQ(count(page, "<A HREF=\"a.htm\">apple</A>"), 1u);
    EXPECT_EQ(count(page, "<A HREF=\"b.htm\">Avocado</A>"), 1u);
    // "apple" and "Avocado" share one heading, so grouping ignores case.
    EXPECT_EQ(count(page, "<!-- A -->"), 1u);
    EXPECT_NE(page.find("<!-- 1 -->"), std::string::npos);
    EXPECT_NE(page.find("<A HREF=\"a.htm#top\">top</A>"), std::string::npos);  // the NAME-only anchor
    EXPECT_NE(page.find("<A HREF=\"a.htm#top\">Up</A>"), std::string::npos);  // label from the IMG's ALT
    EXPECT_NE(page.find("<A HREF=\"c.htm\">See C</A>"), std::string::npos);  // label from TITLE
    // Sorting ignores case as well: by byte value "Avocado" would come first, since "A" is 65 and
    // "a" is 97.
    EXPECT_LT(page.find(">apple<"), page.find(">Avocado<"));
    EXPECT_LT(page.find(">Avocado<"), page.find(">Home<"));
    // The expected ending is exactly 30 characters, counting each CR and LF.
    EXPECT_EQ(page.substr(page.size() - 30), "</TABLE>\r\n</BODY>\r\n\r\n</HTML>\r\n");
    ASSERT_EQ(shown, (std::vector<std::string>{w.site + "siteindx.htm"}));
    const int slot = w.SlotOf(w.site + "siteindx.htm", kKindDocument);
    // This has to stop the test, because the slot number is used to fetch the entry on the next
    // line.
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(w.doc->Slot(slot)->visited);

    // A second run finds the page in the project and only marks it; the
    // generated page does not list itself.
    const int length = w.doc->OrderLength();
    ASSERT_EQ(CreateIndex(*w.doc), 1);
    EXPECT_EQ(w.doc->OrderLength(), length);
    // The two runs must match byte for byte, so nothing that changes from run to run, such as a
    // time, may go into the page.
    EXPECT_EQ(ReadWholeFile(w.site + "siteindx.htm"), page);
}

TEST(SitePages, TableOfContentsNumbersDocumentsWithTheirAnchors) {
    SiteWorld w("pages");
    addAll(w, {"a.htm", "c.htm"});
    // The answer stands in for the dialog and must be set before the call. Size "2" makes the
    // small tag 2 and the large tag 3: the heading and the numbers use the large one, the links
    // the small one.
    w.ui.siteFileAnswer = SitePageFields{w.site + "toc.htm", "Arial", "2", ""};
    ASSERT_EQ(CreateTableOfContents(*w.doc), 1);
    const std::string page = ReadWholeFile(w.site + "toc.htm");
    EXPECT_NE(page.find("<FONT SIZE=3 FACE=\"Arial\">Table of Contents</FONT>\r\n<TABLE>"), std::string::npos);
    EXPECT_NE(page.find("\r\n<!-- a.htm - Page A -->\r\n<P><TR VALIGN=top><TD ALIGN=right><FONT SIZE=3 "
                        "FACE=\"Arial\">1.</FONT></TD><TD><FONT SIZE=2 FACE=\"Arial\"><A HREF=\"a.htm\">Page "
                        "A</A></FONT></TD></TR>\r\n"),
              std::string::npos);
    EXPECT_EQ(count(page, "<LI>"), 2u);  // NAME top, and HREF #top
    // c.htm has no named anchors: its numbered line only.
    const std::size_t c = page.find("<!-- c.htm - Page C -->");
    // Without this stop, a missing c.htm line would make the next search start at npos, find
    // nothing and pass for the wrong reason.
    ASSERT_NE(c, std::string::npos);
    EXPECT_EQ(page.find("<LI>", c), std::string::npos);
    // The font chosen in the dialog is also kept in the project's header.
    EXPECT_EQ(w.doc->header().sitePageFontFace.str(), "Arial");
}

TEST(SitePages, SiteMapListsEachPageOnceUnderItsFirstParent) {
    SiteWorld w("pages");
    // The map takes its tree pictures from the program directory; the check on tree_0.gif further
    // down shows that this one was copied to the site.
    WriteWholeFile(w.config->programDirectory() + "tree_0.gif", "GIF89a");
    addAll(w, {"index.htm", "a.htm", "b.htm", "c.htm"});
    // The index is made first so that siteindx.htm exists and belongs to the project when the map
    // is built.
    ASSERT_EQ(CreateIndex(*w.doc), 1);
    ASSERT_EQ(CreateSiteMap(*w.doc), 1);
    const std::string page = ReadWholeFile(w.site + "sitemap.htm");
    // Pictures before a link draw its place in the tree. tree_2 marks an entry with more siblings
    // to come, tree_3 the last one, and tree_1 carries a parent's line past its children. c.htm is
    // the only child of a.htm, which has later siblings, so it gets tree_1, then tree_3. tree_5
    // stands before pages and tree_4 before the outside address. The home page is the root and has
    // no connector.
    const std::string body =
        "<FONT SIZE=4>Site Map</FONT><BR>\r\n<FONT SIZE=3>\r\n"
        "<IMG SRC=\"tree_5.gif\" ALIGN=top><A HREF=\"index.htm\">Home</A><BR>\r\n"
        "<IMG SRC=\"tree_2.gif\" ALIGN=top><IMG SRC=\"tree_5.gif\" ALIGN=top><A HREF=\"a.htm\">Page A</A><BR>\r\n"
        "<IMG SRC=\"tree_1.gif\" ALIGN=top><IMG SRC=\"tree_3.gif\" ALIGN=top><IMG SRC=\"tree_5.gif\" ALIGN=top>"
        "<A HREF=\"c.htm\">See C</A><BR>\r\n"
        "<IMG SRC=\"tree_2.gif\" ALIGN=top><IMG SRC=\"tree_5.gif\" ALIGN=top><A HREF=\"b.htm\">Page B</A><BR>\r\n"
        "<IMG SRC=\"tree_2.gif\" ALIGN=top><IMG SRC=\"tree_4.gif\" ALIGN=top><A HREF=\"http://www.example.org/\">1st "
        "site</A><BR>\r\n"
        "<IMG SRC=\"tree_3.gif\" ALIGN=top><IMG SRC=\"tree_5.gif\" ALIGN=top><A HREF=\"siteindx.htm\">Main - "
        "Index</A><BR>\r\n"
        "</FONT>\r\n</BODY>\r\n\r\n</HTML>\r\n";
    ASSERT_NE(page.find(body), std::string::npos) << page;
    EXPECT_EQ(ReadWholeFile(w.site + "tree_0.gif"), "GIF89a");
    // The generated index was listed but not mapped.
    EXPECT_EQ(w.Log().find("Adding") != std::string::npos, true);
    EXPECT_EQ(w.Log().find("File: siteindx.htm Pos:"), std::string::npos);
}

// A bad home page is logged with its full path but is no failure: the call still returns 1, the
// list between the FONT tags is empty, and the page joins the project.
TEST(SitePages, SiteMapWithoutHomePageStillWritesThePage) {
    SiteWorld w("pages");
    w.doc->TargetAt(w.doc->CurrentTargetIndex()).homePageLocal = "missing.htm";
    addAll(w, {"a.htm"});
    ASSERT_EQ(CreateSiteMap(*w.doc), 1);
    const std::string page = ReadWholeFile(w.site + "sitemap.htm");
    EXPECT_NE(page.find("<FONT SIZE=3>\r\n</FONT>\r\n</BODY>"), std::string::npos);
    EXPECT_NE(w.Log().find("Unable to map site; missing or bad home page \"" + w.site + "missing.htm\""),
              std::string::npos);
    EXPECT_GE(w.SlotOf(w.site + "sitemap.htm", kKindDocument), 0);
}

TEST(SitePages, CancelledDialogWritesNothing) {
    SiteWorld w("pages");
    addAll(w, {"a.htm"});
    w.ui.siteFileConfirm = false;
    // Taken after addAll, since adding documents writes to the log too.
    const std::string before = w.Log();
    EXPECT_EQ(CreateIndex(*w.doc), 0);
    EXPECT_FALSE(FileExists(w.site + "siteindx.htm"));
    EXPECT_EQ(w.Log(), before);
    // back() is undefined on an empty vector, so this must stop the test. The dialog was shown
    // with the suggested name before it was cancelled.
    ASSERT_FALSE(w.ui.siteDialogs.empty());
    EXPECT_EQ(w.ui.siteDialogs.back().file, w.site + "siteindx.htm");
}

TEST(SearchProject, CountsAcrossDocumentsAndReplaces) {
    SiteWorld w("pages");
    ReplaceRequest request;
    request.find = "Page";
    EXPECT_EQ(SearchProject(*w.doc, request), 0);  // no documents yet
    EXPECT_EQ(w.Log().find("Pos:"), std::string::npos);
    WriteWholeFile(w.site + "lines.htm", "<HTML>ab\r\nPage page PAGE</HTML>");
    addAll(w, {"a.htm", "lines.htm"});
    // A fresh log keeps the lines from adding the documents out of the check on the search's own
    // output.
    Log().StartNew();
    // Pos 12 is the place just after the first match: 8 characters of "<HTML>ab" plus the 4 of
    // "Page".
    EXPECT_EQ(SearchProject(*w.doc, request), 4);  // "Page A" once, three in lines.htm
    // The position counts a and b of the first line but not CR and LF.
    EXPECT_NE(w.Log().find("File: " + w.site + "lines.htm Pos: 12 Page page PAGE</HTML>"), std::string::npos);
    // The same request is reused, so case sensitivity stays on for the replacement: one "Page" in
    // each file is changed, while "page" and "PAGE" remain.
    request.caseSensitive = 1;
    EXPECT_EQ(SearchProject(*w.doc, request), 2);
    request.replace = "Leaf";
    request.replaceWanted = 1;
    EXPECT_EQ(SearchProject(*w.doc, request), 2);
    EXPECT_EQ(ReadWholeFile(w.site + "lines.htm"), "<HTML>ab\r\nLeaf page PAGE</HTML>");
}

}  // namespace

namespace {

TEST(ImportDirectory, AddsTheSourceFilesButNotTheBrowserCopy) {
    SiteWorld w("pages");
    WriteWholeFile(w.site + "korbinet.htm", "<HTML><TITLE>Copy</TITLE></HTML>");
    WriteWholeFile(w.site + "notes.txt", "not html");
    // The prefilled settings come from the open project, so this precedes the import; only the
    // name and the project file's path are then overridden.
    ProjectSettings s = PrefillImportSettings(*w.doc, ProjectSettings::kDirectoryImport);
    s.name = "Imported";
    ASSERT_TRUE(s.path.assign(w.site + "imported.prj"));
    ASSERT_TRUE(ImportDirectory(*w.doc, s, w.site, nullptr));
    // The import makes the new project the open one and also writes its file to disk.
    EXPECT_EQ(w.doc->FilePath(), w.site + "imported.prj");
    EXPECT_TRUE(FileExists(w.site + "imported.prj"));
    std::vector<std::string> docs;
    for (const CDocEntry* e : w.Listed(kKindDocument)) docs.push_back(FileNamePart(e->path()));
    // Sorted listing, extensions in the HTML editor's order (.htm first);
    // notes.txt matches ".txt" but does not read as HTML.
    EXPECT_EQ(docs, (std::vector<std::string>{"a.htm", "b.htm", "c.htm", "index.htm"}));
    EXPECT_NE(w.Log().find("Begin directory import"), std::string::npos);

    // A directory without source files leaves the open project as it was.
    const std::string pics = w.box.path("pics/");
    WriteWholeFile(pics + "only.gif", "GIF89a");
    // The refusal shows as a false result and a message naming the directory.
    EXPECT_FALSE(ImportDirectory(*w.doc, s, pics, nullptr));
    EXPECT_EQ(w.doc->FilePath(), w.site + "imported.prj");
    EXPECT_EQ(w.LastMessage(), "No source files (*.htm or *.sht) were found in the directory \"" + pics + "\".");
}

}  // namespace
