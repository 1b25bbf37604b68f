/*
 * Checks the three jobs done on page files: making the date and time texts, expanding macro tags
 * into a copy, and replacing text in place. Expansion first puts in the included files and then
 * replaces dates and times over the whole result, so a date inside an included file is filled in
 * but an include inside it is not followed. Besides the contents, the tests look at the log and at
 * the directory listing, because a failed or needless operation must leave neither a changed file
 * nor a work file behind.
 */
#include "html/macros.h"

#include "base/paths.h"
#include "support/captured_log.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace sl;
using sl::test::CapturedLog;
using sl::test::ReadWholeFile;
using sl::test::Sandbox;

namespace {

// Fills the fields directly, and nothing works out the weekday, so the caller has to pass the one
// that belongs to the date (0 is Sunday). Month and year are converted to the ranges of tm: months
// from 0, years from 1900.
std::tm at(int year, int month, int day, int wday, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_wday = wday;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

const std::tm kSaturday = at(1998, 3, 7, 6, 15, 5);

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

ReplaceRequest request(const char* find, const char* replace, bool caseSensitive = false) {
    ReplaceRequest r;
    r.find = find;
    r.replace = replace;
    r.caseSensitive = caseSensitive ? 1 : 0;
    return r;
}

}  // namespace

TEST(Macros, DateAndTimeTexts) {
    struct Case {
        std::tm when;
        MacroTexts want;
    };
    // Days and months have no leading zero, but the year keeps two digits, as in 6/9/00. Hours are
    // padded with a space to two places. On the 12-hour clock, half past midnight is 12:30AM and
    // noon is 12:00PM; on the 24-hour clock the former is 0:30.
    const Case cases[] = {
        {kSaturday, {"3/7/98", "7/3/98", "Saturday, March 7, 1998", "Saturday, 7 March, 1998", " 3:05PM", "15:05"}},
        {at(2005, 12, 31, 6, 0, 30),
         {"12/31/05", "31/12/05", "Saturday, December 31, 2005", "Saturday, 31 December, 2005", "12:30AM", " 0:30"}},
        {at(2026, 1, 4, 0, 12, 0),
         {"1/4/26", "4/1/26", "Sunday, January 4, 2026", "Sunday, 4 January, 2026", "12:00PM", "12:00"}},
        {at(2000, 6, 9, 5, 9, 5),
         {"6/9/00", "9/6/00", "Friday, June 9, 2000", "Friday, 9 June, 2000", " 9:05AM", " 9:05"}},
    };
    for (const Case& c : cases) {
        MacroTexts m = MacroTextsAt(c.when);
        EXPECT_EQ(m.date, c.want.date);
        EXPECT_EQ(m.date2, c.want.date2);
        EXPECT_EQ(m.date3, c.want.date3);
        EXPECT_EQ(m.date4, c.want.date4);
        EXPECT_EQ(m.time, c.want.time);
        EXPECT_EQ(m.time2, c.want.time2);
    }
}

TEST(Macros, ExpandsIncludesAndDates) {
    struct Case {
        const char* what;
        std::string source;
        std::string expanded;
    };
    // A date or time tag is replaced only when its text is exact, so a space before the closing
    // bracket keeps it as it was. An include that the source ends inside is cut back to its
    // bracket and name, in the case it was written, and a source too short to hold that name is
    // copied whole.
    const Case cases[] = {
        {"no macro tags", "<HTML><P>plain <#DATE >\r\n", "<HTML><P>plain <#DATE >\r\n"},
        {"a lower-case include with FILE and other text", "a<#include virtual FILE=\"inc/part.htm\" >b",
         "a[part <#DATE> <#INCLUDE SRC=\"inner.htm\">]b"},
        {"dates in either case, not with a space", "<#DATE>|<#date>|<#DATE >|<#DATE2>|<#Date3>|<#DATE4>",
         "3/7/98|3/7/98|<#DATE >|7/3/98|Saturday, March 7, 1998|Saturday, 7 March, 1998"},
        {"times", "<#TIME> <#TIME2><#TIME3>", " 3:05PM 15:05<#TIME3>"},
        {"the source ends inside an include", "x<#INCLUDE SRC=\"inc/part.htm", "x<#INCLUDE"},
        {"the source ends before the include's end", "x<#iNCLUDE SRC=\"inc/part.htm\"", "x<#iNCLUDE"},
        {"a short source", "<#INCLU", "<#INCLU"},
    };
    // A scratch copy (the one an upload sends) has the same bytes as a
    // flushed one.
    const Durability kinds[] = {Durability::Flushed, Durability::Scratch};
    for (Durability kind : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(kind == Durability::Flushed ? "flushed" : "scratch");
            Sandbox box;
            CapturedLog log;
            box.write("inc/part.htm", "[part <#DATE> <#INCLUDE SRC=\"inner.htm\">]");
            std::string source = box.write("page.htm", c.source);
            std::string dest = box.path("korbinet.xfr");
            // The include's name is relative to the directory passed here, and the fixed time
            // makes the expected dates the same on every run.
            ASSERT_TRUE(ExpandMacros(source, dest, box.dir(), kSaturday, kind)) << c.what;
            std::string got = ReadWholeFile(dest);
            // This case has its own result and is the one whose log is checked: one entry for the
            // file and one for the include with its full path. The nested include must not show up
            // there.
            if (std::string(c.what) == "a lower-case include with FILE and other text") {
                // The included text is not searched again, but its date is replaced with the rest.
                EXPECT_EQ(got, "a[part 3/7/98 <#INCLUDE SRC=\"inner.htm\">]b") << c.what;
                EXPECT_EQ(log.texts(8),
                          (std::vector<std::string>{"Replacing macro tags in \"" + source + "\"",
                                                    "<#INCLUDE> = \"" + box.path("inc/part.htm") + "\""}));
            } else {
                EXPECT_EQ(got, c.expanded) << c.what;
            }
            // A copy equal to its source means nothing was replaced, and then nothing may be
            // logged at level 4.
            if (got == c.source) {
                EXPECT_TRUE(log.texts(4).empty()) << c.what;
            }
            // Only the destination has been added, so no work file is left for either kind of
            // durability.
            EXPECT_EQ(entries(box.dir()), (std::vector<std::string>{"inc", "korbinet.xfr", "page.htm"})) << c.what;
        }
    }
}

TEST(Macros, AbsoluteIncludeAndFailures) {
    Sandbox box;
    CapturedLog log;
    std::string part = box.write("elsewhere/part.txt", "PART");
    std::string source = box.write("page.htm", "<#INCLUDE SRC=\"" + part + "\">!");
    std::string dest = box.path("out/korbinet.htm");
    // The output directory has to exist beforehand, since expansion does not create it; the last
    // case of this test relies on that.
    EXPECT_TRUE(MakeDirectories(box.path("out")));
    // The include has an absolute path, so the project directory, which was never created, is not
    // put in front of it.
    ASSERT_TRUE(ExpandMacros(source, dest, box.path("project/"), kSaturday));
    EXPECT_EQ(ReadWholeFile(dest), "PART!");

    // A missing include fails the expansion and leaves the earlier copy alone.
    box.write("page.htm", "before <#INCLUDE SRC=\"missing.htm\"> after");
    // The text before the include was readable, yet none of it may reach the destination: the
    // result is all or nothing.
    EXPECT_FALSE(ExpandMacros(source, dest, box.dir(), kSaturday));
    EXPECT_EQ(ReadWholeFile(dest), "PART!");
    EXPECT_EQ(log.texts(1).back(), "Unable to open file  \"" + box.path("missing.htm") + "\"");
    EXPECT_EQ(entries(box.path("out")), (std::vector<std::string>{"korbinet.htm"}));

    // An include name longer than a path can be is refused, not cut.
    box.write("page.htm", "<#INCLUDE SRC=\"" + std::string(300, 'n') + "\">");
    // The name has 300 characters against a limit of 260. Cutting it could open some other file,
    // so the expansion fails instead.
    EXPECT_FALSE(ExpandMacros(source, dest, box.dir(), kSaturday));
    EXPECT_NE(log.texts(1).back().find("longer than 260 characters"), std::string::npos);

    EXPECT_FALSE(ExpandMacros(box.path("none.htm"), dest, box.dir(), kSaturday));
    // The source still holds the overlong include at this point, but the last error names the
    // destination that could not be created.
    EXPECT_FALSE(ExpandMacros(source, box.path("no/such/dir/x"), box.dir(), kSaturday));
    EXPECT_EQ(log.texts(1).back(), "Unable to create file  \"" + box.path("no/such/dir/x") + "\"");
}

TEST(Macros, ReplaceInFile) {
    Sandbox box;
    CapturedLog log;
    std::string path = box.write("page.htm", "Title, TITLE and title.");
    ::chmod(path.c_str(), 0640);
    // The result is the number of replacements. All three spellings match, and the new text goes
    // in exactly as given, without copying the case of what it replaces.
    EXPECT_EQ(ReplaceInFile(request("title", "Name"), path), 3);
    EXPECT_EQ(ReadWholeFile(path), "Name, Name and Name.");
    EXPECT_EQ(log.texts(4), (std::vector<std::string>{"Changed " + path + ": 3 occurrences"}));
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The page must keep its permissions when its contents are replaced, so the mode set above has
    // to be there still.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    box.write("case.htm", "aAaa");
    // With case respected, only the last two letters of aAaa match, which leaves aAb.
    EXPECT_EQ(ReplaceInFile(request("aa", "b", true), box.path("case.htm")), 1);
    EXPECT_EQ(ReadWholeFile(box.path("case.htm")), "aAb");
    box.write("overlap.htm", "aaaaa");
    // The search goes on after the end of a hit: five letters hold two separate pairs, and the
    // fifth letter stays.
    EXPECT_EQ(ReplaceInFile(request("aa", "-"), box.path("overlap.htm")), 2);
    EXPECT_EQ(ReadWholeFile(box.path("overlap.htm")), "--a");

    // No occurrence: the file is not rewritten at all, and no work file is
    // made for it (the directory stays untouched).
    struct utimbuf old = {1000000000, 1000000000};
    ::utime(path.c_str(), &old);
    ::utime(box.dir().c_str(), &old);
    // Both times were set far back just before this call. A rewrite would move the page's time,
    // and making or renaming a work file would move the directory's.
    EXPECT_EQ(ReplaceInFile(request("absent", "x"), path), 0);
    EXPECT_EQ(FileTime(path), 1000000000);
    EXPECT_EQ(FileTime(box.dir()), 1000000000);
    // An empty search text counts as no occurrence (0), while a file that cannot be read gives -1.
    EXPECT_EQ(ReplaceInFile(request("", "x"), path), 0);
    EXPECT_EQ(ReplaceInFile(request("x", "y"), box.path("missing.htm")), -1);
    EXPECT_EQ(entries(box.dir()), (std::vector<std::string>{"case.htm", "overlap.htm", "page.htm"}));
}

// A page linked into the site is changed where it lies, and the link stays a link.
TEST(Macros, ReplaceInALinkedPageChangesThePageItLeadsTo) {
    Sandbox box;
    CapturedLog log;
    const std::string real = box.write("shared/page.htm", "old text");
    std::filesystem::create_directories(box.path("site"));
    // A relative link is resolved from the directory the link is in, so the target climbs out of
    // site first.
    ASSERT_EQ(::symlink("../shared/page.htm", box.path("site/page.htm").c_str()), 0);
    EXPECT_EQ(ReplaceInFile(request("old", "new"), box.path("site/page.htm")), 1);
    EXPECT_EQ(ReadWholeFile(real), "new text");
    struct stat st {};
    // lstat describes the link itself; stat would follow it and could not show that the link had
    // been replaced by a plain file.
    ASSERT_EQ(::lstat(box.path("site/page.htm").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(entries(box.path("site")), (std::vector<std::string>{"page.htm"}));
}

TEST(Macros, ReplaceRequestRecord) {
    ReplaceRequest r = request("find me", "with this", true);
    r.replaceWanted = 1;
    std::vector<std::uint8_t> bytes = EncodeReplaceRequest(r);
    ASSERT_EQ(bytes.size(), kReplaceRequestSize);
    // The search text occupies the first 65 bytes, room for 64 characters and a terminator, and
    // the replacement follows at once.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[65])), "with this");
    // The two flags start 4 bytes apart, at 130 and 134, after the two texts of 65 bytes each.
    EXPECT_EQ(bytes[130], 1);
    EXPECT_EQ(bytes[134], 1);
    ReplaceRequest back;
    ASSERT_TRUE(DecodeReplaceRequest(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.find.str(), "find me");
    EXPECT_EQ(back.replace.str(), "with this");
    EXPECT_EQ(back.caseSensitive, 1);
    EXPECT_EQ(back.replaceWanted, 1);
    // A record that is too short is refused as a whole and not read as far as it goes.
    EXPECT_FALSE(DecodeReplaceRequest(bytes.data(), 135, back));
}
