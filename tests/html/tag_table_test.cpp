/*
 * Checks the table that turns a tag's name into its kind, the parameter definitions that belong to
 * each kind, and the file the table is kept in. A list is built from switches alone or from a
 * directory, where it reads the table file, or writes the default one if there is none or it is
 * unusable. The switches turn whole families of tags on and off, and a tag that is off is treated
 * by the page reader as unrecognised. The tests build files with the encoder, damage or extend
 * them, and then see what a new list makes of them.
 */
#include "html/tag_table.h"

#include "base/bfile.h"
#include "html/chtmldoc.h"
#include "support/captured_log.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <map>

using namespace sl;
using sl::test::CapturedLog;
using sl::test::ReadWholeFile;
using sl::test::Sandbox;
using sl::test::WriteWholeFile;

namespace {

std::string bytesOf(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A list built from switches uses no file, which makes it a source of the built-in rows in the
// sorted order a file has.
std::vector<TagRow> sortedBuiltIn() { return CHtmlTagList(TagSwitches::AllOn()).rows(); }

}  // namespace

TEST(TagTable, BuiltInRowsHaveTheirKindsAndFamilies) {
    // The reader keeps one name per built-in kind, by kind.
    const std::vector<TagRow>& rows = BuiltInTagRows();
    // The row count must hold before the rows are indexed by kind below, so a mismatch ends the
    // test.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kBuiltInTagCount));
    // Each row sits at the index equal to its kind, which is what lets the loop below look up a
    // name by kind directly.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].kind, static_cast<int>(i));
    std::map<int, std::pair<const char*, int>> expected = {
        {0, {"UNKNOWN", 1}},          {1, {"A", 2}},         {81, {"HTML", 2}},    {85, {"IMG", 2}},
        {105, {"NOBR", 3}},           {162, {"WBR", 3}},     {165, {"!", 2}},      {174, {"FRAME", 3}},
        {177, {"BGSOUND", 4}},        {189, {"MARQUEE", 4}}, {199, {"/LAYER", 3}}, {200, {"CFCONTENT", 5}},
        {221, {"/CFTRANSACTION", 5}}, {222, {"vTEXT", 0}},   {225, {"vTITLE", 0}}, {226, {"#INCLUDE", 1}},
        {230, {"#DATE", 1}},          {232, {"#TIME", 1}},
    };
    for (const auto& [kind, want] : expected) {
        EXPECT_EQ(rows[static_cast<std::size_t>(kind)].name.str(), want.first) << kind;
        EXPECT_EQ(rows[static_cast<std::size_t>(kind)].family, want.second) << kind;
    }
}

TEST(TagTable, EveryDefinitionIsFoundThroughItsKind) {
    // Each kind's definitions must be one consecutive run of the table, or
    // some of them would never fill a slot.
    std::size_t reached = 0;
    // The range goes beyond the built-in kinds at both ends. If the definitions of one kind were
    // split into two runs, its list would cover only one, and the sum would fall short of the
    // whole table.
    for (int kind = -1; kind <= 300; ++kind) {
        CParamList list(static_cast<std::int16_t>(kind));
        for (const ParamDef& d : list) EXPECT_EQ(d.kind, kind);
        reached += list.count();
    }
    EXPECT_EQ(reached, BuiltInParamDefs().size());

    CParamList a(kTagA);
    // The position in this list is also the slot number in a tag object, so moving a definition
    // changes what a stored slot means.
    EXPECT_EQ(a[0].name.str(), "HREF");
    EXPECT_EQ(a[23].name.str(), "TARGET");
    EXPECT_EQ(a[23].family, kFamilyNetscape);
    CParamList td(kTagTd);
    EXPECT_EQ(td[5].name.str(), "NOWRAP");
    EXPECT_EQ(td[5].takesValue, 0);
    CParamList th(kTagTh);
    for (std::size_t i = 0; i < td.count(); ++i) EXPECT_EQ(th[i].name, td[i].name);
    CParamList body(kTagBody);
    EXPECT_EQ(body[11].name.str(), "OnClick");
    EXPECT_EQ(body[11].family, kFamilyExplorer);  // only in BODY is OnClick an Explorer extension
    EXPECT_EQ(CParamList(kTagInclude)[0].family, kFamilyMacro);
}

// The reader finds each tag's kind through the list, so a family that is
// switched off hides its tags (and the files they name), and the kind's
// definitions decide which parameters are references.
TEST(TagTable, KindsFamiliesAndReferencesAsTheReaderUsesThem) {
    Sandbox box;
    const std::string page = box.write("page.htm",
                                       "<HTML><FRAME SRC=\"f.htm\"><BGSOUND SRC=\"s.wav\"><#INCLUDE SRC=\"inc.htm\">"
                                       "<IMG SRC=\"a.gif\" LOWSRC=\"low.gif\" ISMAP><A HREF=\"x.htm\" TARGET=\"main\">"
                                       "<TABLE BACKGROUND=\"t.gif\"></HTML>");
    // Starts from all families on and lets the caller switch one off, so each case differs from
    // the first in a single switch.
    auto off = [](void (*change)(TagSwitches&)) {
        TagSwitches s = TagSwitches::AllOn();
        change(s);
        return s;
    };
    const std::vector<std::string> always = {"SRC parameter in <IMG> tag=a.gif",
                                             "LOWSRC parameter in <IMG> tag=low.gif", "HREF parameter in <A> tag=x.htm",
                                             "BACKGROUND parameter in <TABLE> tag=t.gif"};
    // The tags that can be hidden come first in the page and references are listed in page order,
    // so the changing entries go in front of the constant ones.
    auto with = [&](std::vector<std::string> first) {
        first.insert(first.end(), always.begin(), always.end());
        return first;
    };
    const struct {
        const char* what;
        TagSwitches switches;
        const char* hidden;  // the tag the switches hide, if any
        std::vector<std::string> references;
    } cases[] = {
        {"all on", TagSwitches::AllOn(), nullptr,
         with({"SRC parameter in <FRAME> tag=f.htm", "SRC parameter in <BGSOUND> tag=s.wav",
               "SRC parameter in <#INCLUDE> tag=inc.htm"})},
        {"Netscape off", off([](TagSwitches& s) { s.netscape = 0; }), "FRAME",
         with({"SRC parameter in <BGSOUND> tag=s.wav", "SRC parameter in <#INCLUDE> tag=inc.htm"})},
        {"Explorer off", off([](TagSwitches& s) { s.explorer = 0; }), "BGSOUND",
         with({"SRC parameter in <FRAME> tag=f.htm", "SRC parameter in <#INCLUDE> tag=inc.htm"})},
        {"macros off", off([](TagSwitches& s) { s.macro = 0; }), "#INCLUDE",
         with({"SRC parameter in <FRAME> tag=f.htm", "SRC parameter in <BGSOUND> tag=s.wav"})},
    };
    for (const auto& c : cases) {
        CapturedLog log;
        CHtmlTagList tags(c.switches);
        // The list is handed to the document, so the switches of this case decide which tags it
        // recognises.
        CHtmlDoc doc(page, nullptr, &tags);
        ASSERT_TRUE(doc.IsOk()) << c.what;
        std::vector<std::string> got;
        // The references are kept in a named pointer so that they live through the loop that
        // copies them.
        const std::unique_ptr<CRefList> refs = doc.References();
        for (const CRef& r : *refs) got.push_back(r.description + "=" + r.value);
        EXPECT_EQ(got, c.references) << c.what;
        EXPECT_EQ(doc.HasUnrecognisedTags(), c.hidden != nullptr) << c.what;
        // A hidden tag is reported under its own name.
        const std::vector<std::string> warnings = log.texts(2);
        // One hidden tag gives exactly one warning, and with all families on there is none. The
        // test stops on a mismatch because the first warning is read next.
        ASSERT_EQ(warnings.size(), c.hidden ? 1u : 0u) << c.what;
        if (c.hidden) {
            EXPECT_NE(warnings[0].find(std::string("tag: \"") + c.hidden + "\""), std::string::npos) << warnings[0];
        }
    }
}

TEST(TagTable, FreshStartWritesTheSortedDefaultFile) {
    Sandbox box;
    CHtmlTagList list(box.dir());
    std::string file = ReadWholeFile(box.path("korbinet.tag"));
    // The head takes 12 bytes, 2 for the version and 2 for each of the five switches, and 233 rows
    // of 20 bytes follow: 12 + 4660 = 4672.
    ASSERT_EQ(file.size(), 4672u);
    // The length is given explicitly because the bytes contain zeros, which would otherwise end
    // the string after the first byte.
    EXPECT_EQ(file.substr(0, 12), std::string("\x03\x00\x01\x00\x01\x00\x01\x00\x01\x00\x01\x00", 12));
    EXPECT_EQ(file, bytesOf(EncodeTagListFile(TagSwitches::AllOn(), list.rows())));
    std::vector<std::string> names;
    for (const TagRow& r : list.rows()) names.push_back(r.name.str());
    std::vector<std::string> head(names.begin(), names.begin() + 10);
    std::vector<std::string> tail(names.end() - 8, names.end());
    // Names are sorted without regard to case, which is why the ones with a small v stand between
    // VAR and WBR.
    EXPECT_EQ(head,
              (std::vector<std::string>{"!", "#DATE", "#DATE2", "#DATE3", "#DATE4", "#INCLUDE", "#TIME", "#TIME2", "/A",
                                        "/ABBREV"}));
    EXPECT_EQ(
        tail,
        (std::vector<std::string>{"UNKNOWN", "VAR", "vBEGINHEADER", "vENDHEADER", "vTEXT", "vTITLE", "WBR", "XMP"}));
    EXPECT_FALSE(list.usingBuiltIn());
    // A second start reads the file as it is.
    CHtmlTagList again(box.dir());
    // The second list comes from the file the first one wrote, so equal rows show that writing and
    // reading agree.
    EXPECT_EQ(again.rows(), list.rows());
}

TEST(TagTable, FindTagAndTagName) {
    CHtmlTagList list(TagSwitches::AllOn());
    // A leading bracket is skipped and case is ignored, but the whole name must match: both htm
    // and HTMLX fail. Anything not found gives 0, the kind of UNKNOWN, and that includes names
    // stored with a small first letter.
    const std::pair<const char*, int> cases[] = {
        {"html", 81},      {"<HTML", 81},
        {"Html", 81},      {"/a", 2},
        {"!", 165},        {"vTEXT", 0},
        {"VTEXT", 0},      {"FOO", 0},
        {"", 0},           {"<", 0},
        {"#include", 226}, {"#DATE", 230},
        {"img", 85},       {"/cftransaction", 221},
        {"XMP", 163},      {"htm", 0},
        {"HTMLX", 0},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(list.FindTag(name), kind) << name;
    EXPECT_EQ(list.TagName(85), "IMG");
    // Looking up a name by kind has no such restriction, so the name that cannot be searched for
    // is still returned here.
    EXPECT_EQ(list.TagName(222), "vTEXT");
    // Kinds run from 0 to 232, so 233 is the first one without a name.
    EXPECT_EQ(list.TagName(233), "<unrecognized>");
    EXPECT_EQ(list.TagName(-1), "<unrecognized>");
}

TEST(TagTable, SwitchesFromTheFileDecideTheFamilies) {
    Sandbox box;
    TagSwitches s = TagSwitches::AllOn();
    s.netscape = 0;
    s.macro = 0;
    std::string bytes = bytesOf(EncodeTagListFile(s, sortedBuiltIn()));
    // The file has to be in place before the list is built, since the constructor reads it,
    // switches included.
    WriteWholeFile(box.path("korbinet.tag"), bytes);
    CHtmlTagList list(box.dir());
    EXPECT_EQ(list.FindTag("EMBED"), 0);
    EXPECT_EQ(list.FindTag("FRAME"), 0);
    EXPECT_EQ(list.FindTag("#INCLUDE"), 0);
    EXPECT_EQ(list.FindTag("BGSOUND"), 177);
    EXPECT_EQ(list.FindTag("UNKNOWN"), 0);  // family 1 follows the macro switch
    EXPECT_EQ(list.FindTag("IMG"), 85);
    EXPECT_EQ(ReadWholeFile(box.path("korbinet.tag")), bytes);  // a current file is not rewritten
}

TEST(TagTable, RowsOfTheSameNameFromAFile) {
    // The first row of a name (ignoring case) decides, even when its family
    // is switched off; a row whose name starts in lower case is never found,
    // nor one that follows a row of a greater first letter (a file's rows
    // are taken in their order).
    Sandbox box;
    TagSwitches s = TagSwitches::AllOn();
    s.netscape = 0;
    std::vector<TagRow> rows = sortedBuiltIn();
    auto row = [](std::int16_t kind, const char* name, std::uint8_t family) {
        TagRow r;
        r.kind = kind;
        r.name = name;
        r.family = family;
        return r;
    };
    // These rows go after the sorted ones, and the first of them starts with Z. The Q and S rows
    // further down therefore follow a greater first letter and cannot be reached.
    rows.push_back(row(240, "ZZZ", kFamilyHtml));
    rows.push_back(row(241, "ZZZ", kFamilyHtml));
    // The name has 16 letters. Searching for one letter more or fewer must fail, so a long name is
    // neither cut to fit nor matched by its beginning.
    rows.push_back(row(247, "ZZZZZZZZZZZZZZZZ", kFamilyHtml));
    rows.push_back(row(242, "zqq", kFamilyHtml));
    rows.push_back(row(243, "QQQ", kFamilyNetscape));
    rows.push_back(row(244, "qqq", kFamilyHtml));
    rows.push_back(row(245, "QQQ", kFamilyHtml));
    rows.push_back(row(246, "SIXTEENLETTERSXX", kFamilyHtml));
    WriteWholeFile(box.path("korbinet.tag"), bytesOf(EncodeTagListFile(s, rows)));
    CHtmlTagList list(box.dir());
    const std::pair<const char*, int> cases[] = {
        {"zzz", 240},
        {"ZZZ", 240},
        {"zqq", 0},
        {"ZQQ", 0},
        {"qqq", 0},
        {"QQQ", 0},
        {"sixteenlettersxx", 0},
        {"zzzzzzzzzzzzzzzz", 247},
        {"ZZZZZZZZZZZZZZZZZ", 0},
        {"ZZZZZZZZZZZZZZZ", 0},
        {"img", 85},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(list.FindTag(name), kind) << name;
    // The length of the view counts, not a zero byte inside it: these are four characters and do
    // not match IMG.
    EXPECT_EQ(list.FindTag(std::string_view("IMG\0", 4)), 0);
}

TEST(TagTable, DamagedFiles) {
    std::string good = bytesOf(EncodeTagListFile(TagSwitches::AllOn(), sortedBuiltIn()));
    struct Case {
        const char* what;
        std::string contents;
        std::size_t rows;
        bool rewritten;
    };
    std::string version2 = good;
    // The first byte is the low byte of the version, so this is a complete file that differs from
    // a current one only in its version.
    version2[0] = 2;
    // An old version or a file too short for a version is replaced by the default. With a current
    // version the file is left as it is and read as far as it goes: losing 5 bytes costs the last
    // 20-byte row, and 9 bytes end inside the switches, so no row is loaded and the built-in ones
    // do not step in.
    const Case cases[] = {
        {"version 2 is replaced", version2, 233, true},
        {"one byte is replaced", good.substr(0, 1), 233, true},
        {"3 bytes after the last row are ignored", good + "abc", 233, false},
        {"a short last row is dropped", good.substr(0, good.size() - 5), 232, false},
        {"a short switch block leaves the table empty", good.substr(0, 9), 0, false},
    };
    for (const Case& c : cases) {
        Sandbox box;
        WriteWholeFile(box.path("korbinet.tag"), c.contents);
        CHtmlTagList list(box.dir());
        EXPECT_EQ(list.rows().size(), c.rows) << c.what;
        // Each file starts out different from the good one, so being equal to it afterwards means
        // it was rewritten.
        EXPECT_EQ(ReadWholeFile(box.path("korbinet.tag")) == good, c.rewritten) << c.what;
        EXPECT_EQ(list.FindTag("HTML"), c.rows ? 81 : 0) << c.what;
    }
}

TEST(TagTable, UnusableDirectoryFallsBackToTheBuiltInRows) {
    CHtmlTagList list("/nonexistent-siteloom-dir/sub/");
    // With no directory to read from or write to, the list still works, using the built-in rows in
    // the same sorted order with all families on.
    EXPECT_TRUE(list.usingBuiltIn());
    EXPECT_EQ(list.rows(), sortedBuiltIn());
    EXPECT_EQ(list.FindTag("EMBED"), 166);
    EXPECT_EQ(list.FindTag("#TIME"), 232);
    // The failed attempts to open the table file must not leave a file counted as open.
    EXPECT_EQ(BOpenCount(), 0);
}
