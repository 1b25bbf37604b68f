/*
 * Checks how CHtmlDoc turns a page into a numbered list of elements, and what it gives for
 * references, anchors, title, log reports and progress. Pages are written to a sandbox or taken
 * from the fixtures, read by constructing a CHtmlDoc, and then queried by element index for kind,
 * position and parameter slots. Reading happens in the constructor, so a log, a progress bar or a
 * spill threshold has to be in place before it. The threshold and the private temporary directory
 * are shared by the whole process, so tests that change them put them back, and tests on work
 * files compare directory listings from before and after.
 */
#include "html/chtmldoc.h"

#include "base/bfile.h"
#include "base/paths.h"
#include "base/program_dir.h"
#include "base/status_win.h"
#include "platform/dir_list.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <sys/stat.h>

using namespace sl;
using sl::test::CapturedLog;
using sl::test::Sandbox;

namespace {

// One page with its reader and the log around it. The order of the members matters: the log exists
// before the constructor body reads the page, so reports made while reading are caught, and the
// reader is destroyed before the log and the sandbox.
struct Doc {
    Sandbox box;
    CapturedLog log;
    std::unique_ptr<CHtmlDoc> doc;
    std::string path;
    explicit Doc(const std::string& html, const std::string& name = "page.htm") {
        path = box.write(name, html);
        doc = std::make_unique<CHtmlDoc>(path);
    }
    // The kinds in document order, which lets a test compare a whole page at once. In the expected
    // lists 81 and 82 are <HTML> and its end tag, 1 and 2 those of <A>, 165 a comment and 222 a
    // text run.
    std::vector<int> kinds() {
        std::vector<int> k;
        for (int i = 0; i < doc->ElementCount(); ++i) k.push_back(doc->ElementKind(i));
        return k;
    }
    std::string text(int i) {
        auto tag = doc->LoadElement(i);
        const std::string* t = tag ? tag->ParamValue(0) : nullptr;
        return t ? *t : "<none>";
    }
};

// Keeps only the second line's text and the progress calls, in the order they arrive, in a list
// owned by the test; that list must outlive this object.
class RecordingStatus : public StatusWindow {
public:
    std::vector<std::string>& events;
    explicit RecordingStatus(std::vector<std::string>& e) : events(e) {}
    void SetTitle(const std::string&) override {}
    void SetLine1(const std::string&) override {}
    void SetLine2(const std::string& t) override { events.push_back("text:" + t); }
    void SetProgress(long done, long total) override {
        events.push_back("progress:" + std::to_string(done) + "/" + std::to_string(total));
    }
    void ShowProgress(bool) override {}
    void ShowCancel(bool) override {}
};

// Sets the reader's spill threshold for one test.
struct ThresholdGuard {
    // SetSpillThreshold returns the value it replaces, which the destructor sets again. This also
    // holds when a failed ASSERT leaves the test early, so later tests keep their threshold.
    std::size_t old;
    explicit ThresholdGuard(std::size_t bytes) : old(CHtmlDoc::SetSpillThreshold(bytes)) {}
    ~ThresholdGuard() { CHtmlDoc::SetSpillThreshold(old); }
};

// Everything a caller can see of a read document.
struct Snapshot {
    std::vector<int> kinds;
    std::vector<int> positions;
    std::vector<std::string> images;
    std::vector<std::string> references;
    std::string title;
    std::string indexName;

    // Reads the page afresh and copies everything out before the reader goes, so two snapshots
    // taken under different thresholds can be compared after their work files are gone.
    static Snapshot Of(const std::string& path) {
        Snapshot s;
        CHtmlDoc doc(path);
        s.indexName = doc.indexFileName();
        for (int i = 0; i < doc.ElementCount(); ++i) {
            s.kinds.push_back(doc.ElementKind(i));
            s.positions.push_back(doc.ElementPos(i));
            // "-" stands for an element that loads no tag object. Otherwise the text is the extra
            // count and then each slot, where "|" alone is an empty value and "|(none)" an unset
            // one, so the two cannot be confused.
            std::string image = "-";
            if (auto tag = doc.LoadElement(i)) {
                image = std::to_string(tag->ExtraCount());
                for (int slot = 0; slot < CTag::kSlots; ++slot) {
                    const std::string* v = tag->ParamValue(slot);
                    image += v ? "|" + *v : "|(none)";
                }
            }
            s.images.push_back(image);
        }
        std::unique_ptr<CRefList> refs = doc.References();
        for (const CRef& r : *refs)
            s.references.push_back(r.description + "|" + r.value + "|" + std::to_string(r.position));
        s.title = doc.Title();
        return s;
    }
};

}  // namespace

// A document type line has the same kind as a comment, and its text loses only "<!" and ">". The
// line is 49 characters and a line feed long, so <HTML> starts at 50.
TEST(HtmlReader, DocumentTypeLineThenHtml) {
    Doc d("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\n<HTML><!-- note --></HTML>");
    ASSERT_TRUE(d.doc->IsOk());
    EXPECT_EQ(d.kinds(), (std::vector<int>{165, 81, 165, 82}));
    EXPECT_EQ(d.text(0), "DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\"");
    EXPECT_EQ(d.text(2), "-- note --");
    EXPECT_EQ(d.doc->ElementPos(1), 50);
}

// Line breaks may come before the first tag, but a space may not. A refused file is reported as
// kind 1 if its own name is a page name, in either case of letters, and otherwise as kind 8; a
// folder called old.htm does not count. The position is where the first character after the line
// breaks stands, as with 2 for the notes after two line feeds.
TEST(HtmlReader, FirstTagRule) {
    struct Case {
        const char* what;
        std::string contents;
        const char* name;
        bool read;
        int reportKind;  // 0: no report
        long position;
    };
    const Case cases[] = {
        {"a space before the HTML tag", " <HTML></HTML>", "page.htm", false, 1, 0},
        {"CR LF before the HTML tag", "\r\n<HTML></HTML>", "page.htm", true, 0, 0},
        {"text first", "Hello <HTML>", "page.htm", false, 1, 0},
        {"another tag first", "<P>text", "Page.HTM", false, 1, 0},
        {"an .html page", "<BODY>", "Index.html", false, 1, 0},
        {"an .sht page", "<BODY>", "page.sht", false, 1, 0},
        {"not a page name", "<BODY>", "page.txt", false, 8, 0},
        {"a page name in the folder only", "<BODY>", "old.htm/notes.txt", false, 8, 0},
        {"plain text file", "\n\nplain notes\n", "notes.txt", false, 8, 2},
        {"comment first", "<!-- x --><p>", "page.htm", true, 0, 0},
        {"lower-case html", "<html>", "page.htm", true, 0, 0},
    };
    for (const Case& c : cases) {
        Doc d(c.contents, c.name);
        EXPECT_EQ(d.doc->IsOk(), c.read) << c.what;
        // Cases that expect no report look at kind 1, the kind that a refused page would give.
        std::vector<std::string> reports = d.log.texts(c.reportKind ? c.reportKind : 1);
        if (c.reportKind) {
            ASSERT_EQ(reports.size(), 1u) << c.what;
            // The path as it is on disk, case kept.
            EXPECT_EQ(reports[0],
                      "File: " + d.path + " Pos: " + std::to_string(c.position) +
                          " Not an HTML file (doesn't start with <HTML> tag)")
                << c.what;
            EXPECT_EQ(d.doc->ElementCount(), 0) << c.what;
        } else {
            EXPECT_TRUE(reports.empty()) << c.what;
        }
    }
}

TEST(HtmlReader, AnchorTextAndEndTag) {
    Doc d("<HTML><A HREF=\"x.htm\">Home</A></HTML>");
    EXPECT_EQ(d.kinds(), (std::vector<int>{81, 1, 222, 2, 82}));
    auto a = d.doc->LoadElement(1);
    ASSERT_TRUE(a);
    EXPECT_EQ(*a->ParamValue(0), "x.htm");
    EXPECT_EQ(d.text(2), "Home");
    EXPECT_EQ(d.doc->LoadElement(3), nullptr);  // /A has no tag class
    // <HTML> fills 0 to 5, the anchor tag 6 to 21 and "Home" 22 to 25, which puts the end tag at
    // 26.
    EXPECT_EQ(d.doc->ElementPos(1), 6);
    EXPECT_EQ(d.doc->ElementPos(2), 6);  // a text run carries its tag's position
    EXPECT_EQ(d.doc->ElementPos(3), 26);
}

// Parameter names match in any case, and spaces around "=" are allowed. A value is looked up by a
// fixed slot of its tag: HREF is 0 and NAME 1 for an anchor, SRC is 0 and ALT 2 for an image.
TEST(HtmlReader, TokeniserRules) {
    Doc d(
        "<HTML><a href = \"x.htm\"  name=top><IMG\r\n  SRC=b.gif\tALT=\"two\r\n   lines\"><td nowrap >"
        "<img src=\"a.gif\" alt=\"a > b\" border=0>");
    EXPECT_EQ(d.kinds(), (std::vector<int>{81, 1, 85, 144, 85, 222}));
    auto a = d.doc->LoadElement(1);
    EXPECT_EQ(*a->ParamValue(0), "x.htm");
    EXPECT_EQ(*a->ParamValue(1), "top");
    auto img = d.doc->LoadElement(2);
    EXPECT_EQ(*img->ParamValue(0), "b.gif");
    // Inside double quotes a line break and the blanks after it become one space, whereas a text
    // run drops line breaks altogether.
    EXPECT_EQ(*img->ParamValue(2), "two lines");
    auto td = d.doc->LoadElement(3);
    // A parameter without a value stores its own name in upper case, so the slot is set and
    // differs from an absent one. It is a known name, hence no extra.
    EXPECT_EQ(*td->ParamValue(5), "NOWRAP");
    EXPECT_EQ(td->ExtraCount(), 0);
    // The ">" inside the quoted ALT ends the tag; the rest is a text run.
    auto cut = d.doc->LoadElement(4);
    EXPECT_EQ(*cut->ParamValue(2), "a ");
    // Slot 5 of an image is BORDER. It stays unset because the tag ended at the ">" inside ALT,
    // and "border=0" went into the text run instead.
    EXPECT_EQ(cut->ParamValue(5), nullptr);
    EXPECT_EQ(d.text(5), "b\" border=0");
}

TEST(HtmlReader, SingleQuotedValues) {
    // A single quote right after "=" opens a value that ends at the next
    // single quote; white space and double quotes inside it stay.
    Doc d(
        "<HTML><A HREF='#top' NAME = 'two words'><IMG SRC='a b.gif' ALT='say \"hi\"' BORDER=0>"
        "<IMG SRC=don't.gif ALT=\"it's\"><A HREF='open>rest");
    // The two image tags are both read whole, so neither the spaces nor the quotes in their values
    // break off a tag or start a text run.
    EXPECT_EQ(d.kinds(), (std::vector<int>{81, 1, 85, 85, 1, 222}));
    auto a = d.doc->LoadElement(1);
    EXPECT_EQ(*a->ParamValue(0), "#top");
    EXPECT_EQ(*a->ParamValue(1), "two words");
    auto img = d.doc->LoadElement(2);
    EXPECT_EQ(*img->ParamValue(0), "a b.gif");
    EXPECT_EQ(*img->ParamValue(2), "say \"hi\"");
    EXPECT_EQ(*img->ParamValue(5), "0");
    EXPECT_EQ(img->ExtraCount(), 0);
    // An apostrophe inside an unquoted value, or inside double quotes, is a character.
    auto plain = d.doc->LoadElement(3);
    EXPECT_EQ(*plain->ParamValue(0), "don't.gif");
    EXPECT_EQ(*plain->ParamValue(2), "it's");
    // ">" ends the tag inside single quotes as inside double ones.
    EXPECT_EQ(*d.doc->LoadElement(4)->ParamValue(0), "open");
    EXPECT_EQ(d.text(5), "rest");
    auto refs = d.doc->References();
    std::vector<std::string> values;
    for (const CRef& r : *refs) values.push_back(r.value);
    // NAME gives no reference, so the first anchor adds only its HREF. The value that was never
    // closed still counts, cut at the ">".
    EXPECT_EQ(values, (std::vector<std::string>{"#top", "a b.gif", "don't.gif", "open"}));
}

// The same page is read with and without gathering. ID counts on any of the tags used here, in
// either case of letters, while IDX shows that the whole name must match.
TEST(HtmlReader, AnchorsAreGatheredOnlyWhenAsked) {
    Sandbox box;
    const std::string path =
        box.write("anchors.htm",
                  "<HTML><A NAME=\"top\">x</A><A HREF=\"#top\">up</A><MAP NAME='nav'><AREA HREF=\"a.htm\"></MAP>"
                  "<TABLE ID=grid><TR><TD>c</TD></TR></TABLE><H2 ID = 'part two' CLASS=x>Two</H2><P id=p3>t"
                  "<IMG SRC=\"a.gif\" NAME=\"pic\"><H3 IDX=no>n</H3><A NAME=\"\">empty</A></HTML>");
    CHtmlDoc plain(path);
    EXPECT_TRUE(plain.Anchors().empty());
    CHtmlDoc gathered(path, nullptr, nullptr, AnchorScan::Gather);
    // An IMG's NAME is no anchor; an empty NAME names nothing.
    EXPECT_EQ(gathered.Anchors(), (std::vector<std::string>{"top", "nav", "grid", "part two", "p3"}));
    // The elements are the same either way.
    EXPECT_EQ(gathered.ElementCount(), plain.ElementCount());
    // A "#top" link is a reference in both readings; gathering anchors must neither add references
    // nor take them away.
    EXPECT_EQ(gathered.References()->Count(), plain.References()->Count());
}

TEST(HtmlReader, NotingAnchorsKeepsTheElementsOfCutOffPages) {
    // Pages that end inside a tag without a tag class, where the anchors
    // are read from the rest of the tag.
    for (const char* text : {"<HTML><DIV ID=", "<HTML><DIV ID='x", "<HTML><FOO id=\"\"><DIV ID=<H3 id='cut",
                             "<HTML><P>t<DIV CLASS=a ID=b", "<HTML><DIV ID=a>", "<HTML><DIV !ID=a>x"}) {
        Sandbox box;
        const std::string path = box.write("cut.htm", text);
        CHtmlDoc plain(path);
        CHtmlDoc gathered(path, nullptr, nullptr, AnchorScan::Gather);
        // An ASSERT, because the loop below asks both readers for the same indexes and is only
        // meaningful when the counts agree.
        ASSERT_EQ(gathered.ElementCount(), plain.ElementCount()) << text;
        for (std::int32_t i = 0; i < plain.ElementCount(); ++i) {
            EXPECT_EQ(gathered.ElementKind(i), plain.ElementKind(i)) << text << " " << i;
            EXPECT_EQ(gathered.ElementPos(i), plain.ElementPos(i)) << text << " " << i;
        }
    }
}

// Line breaks and tabs vanish without leaving a space, so "one" and "two" join. A ">" ends the run
// at "a ", and the " b" after it adds no element, which is why that paragraph has a single 222. A
// leading space is dropped too.
TEST(HtmlReader, TextRunsDropLineBreaksAndStopAtAngleBrackets) {
    Doc d("<HTML><P>one\r\n\ttwo<P>a > b<P> x");
    EXPECT_EQ(d.kinds(), (std::vector<int>{81, 114, 222, 114, 222, 114, 222}));
    EXPECT_EQ(d.text(2), "onetwo");
    EXPECT_EQ(d.text(4), "a ");
    EXPECT_EQ(d.text(6), "x");
}

// The first of several titles wins, a page without one gets a fixed text, and a title of 400
// characters is cut to 259.
TEST(HtmlReader, Title) {
    Doc two("<HTML><TITLE>First</TITLE><TITLE>Second</TITLE>");
    EXPECT_EQ(two.doc->Title(), "First");
    Doc none("<HTML><BODY>");
    EXPECT_EQ(none.doc->Title(), "(Untitled)");
    Doc longTitle("<HTML><TITLE>" + std::string(400, 'x') + "</TITLE>");
    EXPECT_EQ(longTitle.doc->Title(), std::string(259, 'x'));
}

// A tag the reader does not know adds no element, and the text after it is lost up to the next
// tag. It is reported as kind 2 with its position, 6 here, as <HTML> takes the first six
// characters.
TEST(HtmlReader, UnrecognisedTags) {
    Doc d("<HTML><FOO bar=\"1\">lost text<P>kept</HTML>");
    EXPECT_EQ(d.kinds(), (std::vector<int>{81, 114, 222, 82}));
    EXPECT_EQ(d.text(2), "kept");
    EXPECT_TRUE(d.doc->HasUnrecognisedTags());
    EXPECT_EQ(d.log.texts(2), (std::vector<std::string>{"File: " + d.path + " Pos: 6 Unrecognized HTML tag: \"FOO\""}));
}

TEST(HtmlReader, References) {
    Doc d(
        "<HTML>\n<BODY BACKGROUND=\"bg.gif\">\n<IMG SRC=\"a.gif\" ALT=\"pic\"><A HREF=\"\">x</A>"
        "<#INCLUDE SRC=\"inc.htm\"><TABLE BACKGROUND=t.gif><FRAME SRC=f.htm>");
    // The references come in page order, each with its tag's position. The anchor has an empty
    // HREF and yields none, so six tags with a reference parameter give five entries.
    auto refs = d.doc->References();
    struct Want {
        const char* description;
        const char* value;
        int position;
    };
    const std::string html = test::ReadWholeFile(d.path);
    const Want want[] = {
        {"BACKGROUND parameter in <BODY> tag", "bg.gif", static_cast<int>(html.find("<BODY"))},
        {"SRC parameter in <IMG> tag", "a.gif", static_cast<int>(html.find("<IMG"))},
        {"SRC parameter in <#INCLUDE> tag", "inc.htm", static_cast<int>(html.find("<#INCLUDE"))},
        {"BACKGROUND parameter in <TABLE> tag", "t.gif", static_cast<int>(html.find("<TABLE"))},
        {"SRC parameter in <FRAME> tag", "f.htm", static_cast<int>(html.find("<FRAME"))},
    };
    EXPECT_EQ(want[0].position, 7);
    ASSERT_EQ(refs->Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(refs->Entry(i).description, want[i].description);
        EXPECT_EQ(refs->Entry(i).value, want[i].value);
        EXPECT_EQ(refs->Entry(i).position, want[i].position) << want[i].value;
    }
    EXPECT_EQ(refs->Entry(1).kind, kTagImg);
}

// A work file's name: eight upper-case hexadecimal digits and ".~WK".
bool IsWorkFileName(const std::string& name) {
    // The length is tested first because compare throws when its start lies past the end of a
    // shorter name. "0012ABCD.~WK" passes; the same name with lower-case digits does not.
    if (name.size() != 12 || name.compare(8, 4, ".~WK") != 0) return false;
    return std::all_of(name.begin(), name.begin() + 8,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// The work files in this process's private temporary directory.
std::vector<std::string> WorkFilesNow() {
    std::vector<std::string> names;
    std::string dir = PrivateTempDirectory();
    // Without a private directory there can be no work files, so the list is empty and nothing is
    // listed.
    if (dir.empty()) return names;
    DirList list(dir);
    for (const DirEntry& e : list)
        if (EndsWithNoCase(e.name, ".~WK")) names.push_back(e.name);
    return names;
}

TEST(HtmlReader, SmallDocumentLeavesNoFileBehind) {
    Sandbox box;
    std::string path = box.write("p.htm", "<HTML><P>x");
    // Later listings are compared with this one and not with an empty list, so work files that
    // were there already do not upset the test.
    const std::vector<std::string> before = WorkFilesNow();
    {
        CHtmlDoc doc(path);
        EXPECT_EQ(doc.ElementCount(), 3);
        EXPECT_TRUE(doc.indexFileName().empty());
        EXPECT_TRUE(doc.dataFileName().empty());
        // Checked while the reader is still alive: a page this small is held in memory and makes
        // no work file even for a moment.
        EXPECT_EQ(WorkFilesNow(), before);
        EXPECT_EQ(doc.References()->Count(), 0);
        EXPECT_EQ(doc.Title(), "(Untitled)");
    }
    EXPECT_EQ(WorkFilesNow(), before);
    // No file opened through the base library may still be open once the reader is gone.
    EXPECT_EQ(BOpenCount(), 0);
}

TEST(HtmlReader, SpilledDocumentReadsTheSameAsOneHeldInMemory) {
    Sandbox box;
    std::string html = "<HTML><TITLE>Spilled</TITLE>\n<!-- a comment -->";
    for (int i = 0; i < 400; ++i)
        html += "<A HREF=\"p" + std::to_string(i) + ".htm\">link " + std::to_string(i) + "</A><IMG SRC=i" +
            std::to_string(i) + ".gif ALT=\"pic\"><BR>\n";
    std::string path = box.write("p.htm", html);
    const Snapshot held = Snapshot::Of(path);
    EXPECT_TRUE(held.indexName.empty());
    // HTML, TITLE, its text, /TITLE, the comment, then five elements a line.
    ASSERT_EQ(held.kinds.size(), 5u + 400 * 5);
    ASSERT_EQ(held.references.size(), 800u);
    EXPECT_EQ(held.references.back(), "SRC parameter in <IMG> tag|i399.gif|" + std::to_string(html.rfind("<IMG")));
    EXPECT_EQ(held.title, "Spilled");
    const std::vector<std::string> before = WorkFilesNow();
    {
        // With 2048 bytes this page goes to work files. The guard is declared before the readers
        // in this block, so they are destroyed first and the old threshold comes back last.
        ThresholdGuard small(2048);
        const Snapshot spilled = Snapshot::Of(path);
        EXPECT_EQ(spilled.kinds, held.kinds);
        EXPECT_EQ(spilled.positions, held.positions);
        EXPECT_EQ(spilled.images, held.images);
        EXPECT_EQ(spilled.references, held.references);
        EXPECT_EQ(spilled.title, held.title);

        // Two readers of one page are alive together, so their four work files must have four
        // different names; sharing one would mix up their elements.
        CHtmlDoc first(path);
        CHtmlDoc second(path);
        const std::string& index = first.indexFileName();
        const std::string& data = first.dataFileName();
        EXPECT_TRUE(IsWorkFileName(FileNamePart(index))) << index;
        EXPECT_TRUE(IsWorkFileName(FileNamePart(data))) << data;
        EXPECT_EQ(DirectoryPart(index), PrivateTempDirectory());
        EXPECT_EQ(DirectoryPart(data), PrivateTempDirectory());
        const std::set<std::string> names{index, data, second.indexFileName(), second.dataFileName()};
        EXPECT_EQ(names.size(), 4u);
        // The index file holds ten bytes for each element, so 2005 elements make 20050 bytes.
        EXPECT_EQ(FileSize(index), static_cast<long long>(first.ElementCount()) * 10);
        EXPECT_EQ(FileSize(second.dataFileName()), FileSize(data));
        EXPECT_GT(FileSize(data), 2048);
        // Four more files, two for each living reader. The reader inside the snapshot is already
        // destroyed and its files have gone with it.
        EXPECT_EQ(WorkFilesNow().size(), before.size() + 4);
    }
    EXPECT_EQ(WorkFilesNow(), before);
    EXPECT_EQ(BOpenCount(), 0);
}

TEST(HtmlReader, WorkFilesThatCannotBeCreated) {
    Sandbox box;
    std::string html = "<HTML><TITLE>Big</TITLE><FOO>";
    for (int i = 0; i < 300; ++i) html += "<A HREF=\"p" + std::to_string(i) + ".htm\">link</A>\n";
    std::string path = box.write("p.htm", html);
    std::string small = box.write("small.htm", "<HTML><A HREF=x.htm>x</A>");
    // A private directory open to others is refused, so no work file can be made.
    const std::string dir = PrivateTempDirectory();
    ASSERT_FALSE(dir.empty());
    // The directory name ends in a separator, which is cut off before the mode is changed.
    const std::string bare = dir.substr(0, dir.size() - 1);
    // From here until the mode is put back only EXPECT is used. A failing ASSERT would return at
    // once and leave the directory refused for every later test in this process.
    ASSERT_EQ(::chmod(bare.c_str(), 0755), 0);
    ThresholdGuard threshold(1024);
    {
        CapturedLog log;
        CHtmlDoc doc(path);
        // One report, not one for each of the two work files, with a fixed text where the file
        // name would be.
        EXPECT_EQ(log.texts(1),
                  (std::vector<std::string>{"File: (no private temporary directory) Unable to create "
                                            "file \"(no private temporary directory)\""}));
        EXPECT_FALSE(doc.IsOk());
        EXPECT_EQ(doc.ElementCount(), 0);
        // The page has an unknown <FOO> tag near its start, yet after the failure the reader
        // behaves as an empty one: no elements, no references and no flag for unknown tags.
        EXPECT_FALSE(doc.HasUnrecognisedTags());
        EXPECT_EQ(doc.Title(), "(Untitled)");
        EXPECT_EQ(doc.References()->Count(), 0);
    }
    {
        // A document that fits in memory needs no work file.
        CapturedLog log;
        CHtmlDoc doc(small);
        EXPECT_TRUE(doc.IsOk());
        EXPECT_EQ(doc.References()->Count(), 1);
        EXPECT_TRUE(log.texts(1).empty());
    }
    // The shared directory is usable again from here, and the check below shows that the same
    // directory is taken up and not a new one.
    ASSERT_EQ(::chmod(bare.c_str(), 0700), 0);
    EXPECT_EQ(PrivateTempDirectory(), dir);
    EXPECT_EQ(BOpenCount(), 0);
}

TEST(HtmlReader, MissingFileAndOutOfRangeElements) {
    CapturedLog log;
    CHtmlDoc doc("/nonexistent-siteloom/page.htm");
    EXPECT_FALSE(doc.IsOk());
    EXPECT_EQ(log.texts(1),
              (std::vector<std::string>{
                  "File: /nonexistent-siteloom/page.htm Unable to open file \"/nonexistent-siteloom/page.htm\""}));
    // Asking a reader that never opened its file is allowed and gives an empty list, not a null
    // pointer.
    EXPECT_EQ(doc.References()->Count(), 0);

    Doc d("<HTML>");
    // An index past the end gives kind 0 and a negative one gives no tag. Each of the two calls
    // logs its own "Unable to read file", so two equal reports are expected.
    EXPECT_EQ(d.doc->ElementKind(5), 0);
    EXPECT_EQ(d.doc->LoadElement(-1), nullptr);
    EXPECT_EQ(d.log.texts(1), (std::vector<std::string>(2, "File: " + d.path + " Unable to read file")));
}

// The page is 6 + 119 * 4 = 482 bytes long with 120 tags. After 50 tags the reader stands at 6 +
// 49 * 4 = 202 and after 100 at 402; the last call counts elements and not bytes, 120 of 120.
TEST(HtmlReader, ProgressEveryFiftyTags) {
    Sandbox box;
    std::string html = "<HTML>";
    for (int i = 0; i < 119; ++i) html += "<BR>";
    std::string path = box.write("p.htm", html);
    // The events must be the same whether the page is held in memory or goes to work files, so
    // both thresholds share one expected list.
    for (std::size_t threshold : {CHtmlDoc::kDefaultSpillThreshold, std::size_t(256)}) {
        ThresholdGuard guard(threshold);
        std::vector<std::string> events;
        RecordingStatus status(events);
        CProgressBar bar(&status);
        CHtmlDoc doc(path, &bar);
        EXPECT_EQ(doc.indexFileName().empty(), threshold == CHtmlDoc::kDefaultSpillThreshold);
        EXPECT_EQ(events,
                  (std::vector<std::string>{"text:Reading " + path, "progress:202/482", "progress:402/482",
                                            "progress:120/120"}));
    }
}

TEST(HtmlReader, LargeDocumentStreams) {
    Sandbox box;
    std::string html = "<HTML>";
    for (int i = 0; i < 20000; ++i)
        html += "<A HREF=\"p" + std::to_string(i) + ".htm\">link " + std::to_string(i) + "</A>\n";
    std::string path = box.write("big.htm", html);
    // Past the threshold the reader streams to its work files, flushing many times.
    ThresholdGuard guard(64 * 1024);
    CHtmlDoc doc(path);
    ASSERT_FALSE(doc.indexFileName().empty());
    EXPECT_GT(FileSize(doc.dataFileName()), 4 * 256 * 1024);
    // One element for <HTML>, then an anchor, its text and an end tag for each link.
    EXPECT_EQ(doc.ElementCount(), 1 + 3 * 20000);
    auto refs = doc.References();
    ASSERT_EQ(refs->Count(), 20000);
    EXPECT_EQ(refs->Entry(19999).value, "p19999.htm");
    // The last anchor's position is compared with the page itself, which shows that positions stay
    // right after the many flushes.
    EXPECT_EQ(refs->Entry(19999).position, static_cast<int>(html.rfind("<A ")));
    // The last element is the end tag, so the one before it is the text of the last link.
    auto last = doc.LoadElement(doc.ElementCount() - 2);
    EXPECT_EQ(*last->ParamValue(0), "link 19999");
}

TEST(HtmlReader, OddInputs) {
    const std::string odd = std::string(SITELOOM_FIXTURES) + "/html/odd/";
    {
        // Line breaks inside a tag separate parameters as spaces do.
        CHtmlDoc doc(odd + "crlf-everywhere.htm");
        auto refs = doc.References();
        ASSERT_EQ(refs->Count(), 1);
        EXPECT_EQ(refs->Entry(0).value, "bg.gif");
    }
    {
        // A text run keeps its first 65535 characters; reading goes on after it.
        CHtmlDoc doc(odd + "long-text-run.htm");
        ASSERT_EQ(doc.ElementCount(), 4);
        auto run = doc.LoadElement(2);
        EXPECT_EQ(run->ParamValue(0)->size(), 65535u);
        // The element after the cut run is still found, so the characters over the limit are
        // skipped and not read as further runs.
        EXPECT_EQ(doc.ElementKind(3), 115);
    }
    {
        // A token ends after 255 characters; the rest is the next token.
        CHtmlDoc doc(odd + "long-token.htm");
        auto a = doc.LoadElement(1);
        // The token's 255 characters include the six of HREF and its opening ="; that leaves 249
        // for the value. The rest spills into two extras, one of 255 and one of 196 with the
        // closing quote, in slots 26 and 27.
        EXPECT_EQ(*a->ParamValue(0), std::string(249, 'x'));
        EXPECT_EQ(a->ExtraCount(), 2);
        EXPECT_EQ(*a->ParamValue(26), std::string(255, 'x'));
        EXPECT_EQ(*a->ParamValue(27), std::string(196, 'x') + "\"");
    }
    {
        CHtmlDoc doc(odd + "many-extras.htm");
        auto img = doc.LoadElement(1);
        EXPECT_EQ(img->ExtraCount(), 24);
        // An extra is stored as the whole word, name included, because no fixed slot says what it
        // is called.
        EXPECT_EQ(*img->ParamValue(63), "X199=199");
    }
    for (const char* name : {"empty.htm", "only-lt.htm"}) {
        CHtmlDoc doc(odd + name);
        // Neither an empty file nor one with nothing but an opening bracket has a first tag, so
        // both are refused.
        EXPECT_FALSE(doc.IsOk()) << name;
    }
}
