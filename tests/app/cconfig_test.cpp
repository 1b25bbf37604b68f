/*
 * Checks how CConfig keeps its settings in the store "siteloom.cfg", mostly by letting one object
 * go out of scope, which writes the store, and then reading the raw bytes or loading a second
 * object from the same sandbox directory. parseStore splits the bytes into records and u16 reads
 * numbers out of them, so the layout checks do not lean on CConfig's own reader. The inner braces
 * matter: the bytes are read after the writing object is gone. The tests of the optional keys
 * share a pattern: keep the plain bytes, change a setting, and expect those bytes as an unchanged
 * prefix with one record added.
 */
#include "app/cconfig.h"
#include "base/cini.h"
#include "base/paths.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sl;
using sl::test::ReadWholeFile;
using sl::test::Sandbox;
using sl::test::WriteWholeFile;

namespace {

// One record of the store. The value keeps its full stored width, NULs included, so a text field
// has to be cut at its first NUL by the caller.
struct Rec {
    std::string key;
    std::string value;
};

// Walks the records back to back: a 64-byte NUL-padded key, a 16-bit length with its low byte
// first, then that many value bytes. Key "003" with its 4-byte value takes 66 + 4 = 70 bytes.
std::vector<Rec> parseStore(const std::string& bytes) {
    std::vector<Rec> out;
    std::size_t p = 0;
    // Stops when fewer than 66 bytes remain, so the length bytes are never read past the end.
    while (p + 66 <= bytes.size()) {
        std::string key(bytes.c_str() + p);
        std::size_t len = static_cast<unsigned char>(bytes[p + 64]) | (static_cast<unsigned char>(bytes[p + 65]) << 8);
        out.push_back({key, bytes.substr(p + 66, len)});
        p += 66 + len;
    }
    // Catches leftovers as well as a cut-off value: substr gives back what is there, but p still
    // moves on by the stated length and ends up beyond the size.
    EXPECT_EQ(p, bytes.size());
    return out;
}

// Low byte first. The casts to unsigned char keep bytes of 0x80 and above from being
// sign-extended: 0x0E 0x01 gives 14 + 256 = 270. The caller makes sure that `at` + 1 lies inside
// the string.
std::uint16_t u16(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

}  // namespace

TEST(CConfig, FirstRunWritesEveryKeyInSaveOrderWithItsWidth) {
    Sandbox box;
    {
        CConfig config(box.dir());
        EXPECT_TRUE(config.firstRun());
        EXPECT_FALSE(FileExists(box.path("siteloom.cfg")));  // loading does not create the store
    }
    std::string bytes = ReadWholeFile(box.path("siteloom.cfg"));
    std::vector<Rec> recs = parseStore(bytes);
    // Order and widths are the file format, so a changed width here means that existing stores no
    // longer match. The last entry is nine tool records of 667 bytes, 6003 in all.
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"000", 257},  {"001", 257},    {"002", 257}, {"003", 4},   {"004", 4},   {"007", 4},   {"008", 2},
        {"009", 2},    {"010", 2},      {"011", 2},   {"012", 2},   {"013", 2},   {"014", 2},   {"015", 2},
        {"016", 2},    {"018", 2},      {"019", 2},   {"020", 37},  {"022", 136}, {"023", 83},  {"024", 2},
        {"025", 286},  {"026", 286},    {"027", 286}, {"028", 286}, {"029", 286}, {"030", 286}, {"031", 286},
        {"033", 2088}, {"034", 2},      {"035", 2},   {"036", 2},   {"037", 233}, {"038", 2},   {"039", 579},
        {"040", 2},    {"041", 9 * 667}};
    // Stops the test on a mismatch, because the loop below indexes recs by the length of the
    // expected list.
    ASSERT_EQ(recs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recs[i].key, expected[i].first);
        EXPECT_EQ(recs[i].value.size(), expected[i].second) << expected[i].first;
    }
    // Looks a value up by key; an unknown key gives an empty string. It returns a copy, so
    // pointers from c_str() hold only within the same full expression.
    auto value = [&](const std::string& k) {
        for (auto& r : recs)
            if (r.key == k) return r.value;
        return std::string();
    };
    // The field is 257 bytes wide; going through c_str() drops the padding after the text.
    EXPECT_EQ(std::string(value("001").c_str()), box.dir());
    // The explicit length is needed, as the literal would otherwise end at its first NUL.
    EXPECT_EQ(value("007"), std::string("\xff\xff\0\0", 4));
    EXPECT_EQ(u16(value("010"), 0), 1);
    EXPECT_EQ(u16(value("011"), 0), 270);
    EXPECT_EQ(u16(value("012"), 0), 90);
    EXPECT_EQ(u16(value("013"), 0), 210);
    EXPECT_EQ(u16(value("014"), 0), 160);
    EXPECT_EQ(u16(value("020"), 0), 8);
    EXPECT_EQ(u16(value("020"), 2), 400);
    EXPECT_EQ(std::string(value("020").c_str() + 4), "MS Sans Serif");
    EXPECT_EQ(u16(value("022"), 130), 1);
    std::string up = value("023");
    EXPECT_EQ(u16(up, 0), 755);
    EXPECT_EQ(u16(up, 2), 644);
    EXPECT_EQ(u16(up, 4), 755);
    EXPECT_EQ(u16(up, 14), 1);
    EXPECT_EQ(u16(up, 16), 1);
    EXPECT_EQ(std::string(value("025").c_str()), "Upload complete");
    // The text of a sound record comes first and its file path starts at byte 25, which leaves 261
    // of the 286 bytes for the path.
    EXPECT_EQ(std::string(value("031").c_str() + 25), box.dir() + "error.wav");
    EXPECT_EQ(value("033"), std::string(2088, '\0'));
    EXPECT_EQ(std::string(value("037").c_str()), "<Untitled>");
    EXPECT_EQ(static_cast<unsigned char>(value("037")[229]), 30);
    EXPECT_EQ(value("039")[134], '%');
    std::string tools = value("041");
    // Field f of tool i lies at i * 667 + f, so this text is read from byte 5 * 667 + 128 = 3463
    // of the list.
    EXPECT_EQ(std::string(tools.c_str() + 5 * 667 + 128), "&Image map editor");
    EXPECT_EQ(std::string(tools.c_str() + 6 * 667 + 256), ".htm,.html,.cgi,.pl,.txt");
    EXPECT_EQ(u16(tools, 1 * 667 + 649), 1);  // Messages is locked
    EXPECT_EQ(u16(tools, 2 * 667 + 649), 0);
    struct stat st;
    ASSERT_EQ(stat(box.path("siteloom.cfg").c_str(), &st), 0);
    // The mask drops the file type bits; what is left must be exactly read and write for the owner
    // and nothing for anybody else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(CConfig, SettingsSurviveASaveAndLoad) {
    Sandbox box;
    {
        CConfig c(box.dir());
        c.values().thumbHeight = 40;
        // A fresh configuration already holds one setup, so this one becomes index 1 and the count
        // after loading is 2.
        c.values().ftpSetups.push_back(CConfig::DefaultFtpSetup());
        c.values().ftpSetups.back().host = "ftp.example.test";
        c.RememberRecentProject("/home/a/site.prj");
    }
    CConfig again(box.dir());
    EXPECT_FALSE(again.firstRun());
    EXPECT_EQ(again.values().thumbHeight, 40);
    ASSERT_EQ(again.ftpSetupCount(), 2);
    EXPECT_EQ(again.ftpSetup(1).host.str(), "ftp.example.test");
    EXPECT_EQ(again.recent(0), "/home/a/site.prj");
}

// The count in "040" and the list in "041" must agree. Ten tools would need 6670 bytes but the
// list has 6003, so the whole list is given up for the defaults, while the other keys are still
// read.
TEST(CConfig, ToolListWhoseLengthDoesNotMatchItsCountFallsBackToTheNineTools) {
    Sandbox box;
    {
        CConfig c(box.dir());
        c.values().tools[8].path = "/usr/bin/browser";
        c.values().messageLevel = 3;
    }
    {
        CIni ini;
        // The configuration above has to be gone by now: its save at the end of the scope would
        // overwrite the count changed here.
        ini.Create(box.path("siteloom.cfg"));
        std::uint16_t ten = 10;  // the count says ten tools; the list holds nine
        ASSERT_TRUE(ini.Replace("040", &ten, 2));
        ASSERT_TRUE(ini.Destroy());
    }
    CConfig c(box.dir());
    EXPECT_EQ(c.values().messageLevel, 3);
    ASSERT_EQ(c.toolCount(), 9);
    // The path stored for this tool is gone, which shows that the list was replaced as a whole and
    // not repaired up to the ninth record.
    EXPECT_EQ(c.tool(8).path.str(), "");
    EXPECT_EQ(c.tool(6).path.str(), DefaultHtmlEditorPath(box.dir()));
}

TEST(CConfig, RecentProjectsSwapWithTheFirstOrShiftDown) {
    Sandbox box;
    CConfig c(box.dir());
    // Counts down because a new path goes to the front: after the loop the list reads p0, p1, ...
    // p7.
    for (int i = 7; i >= 0; --i) c.RememberRecentProject("/p" + std::to_string(i) + ".prj");
    // p3 is already listed at index 3, so it trades places with p0 at index 0, and p1 and p2 stay
    // where they are.
    c.RememberRecentProject("/p3.prj");
    const char* expected[] = {"/p3.prj", "/p1.prj", "/p2.prj", "/p0.prj", "/p4.prj", "/p5.prj", "/p6.prj", "/p7.prj"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.recent(i), expected[i]);
    // Naming the path that is already first leaves it in front.
    c.RememberRecentProject("/p3.prj");
    EXPECT_EQ(c.recent(0), "/p3.prj");
    c.RememberRecentProject("/P3.prj");  // case matters
    EXPECT_EQ(c.recent(0), "/P3.prj");
    EXPECT_EQ(c.recent(1), "/p3.prj");
    EXPECT_EQ(c.recent(7), "/p6.prj");  // the old last entry fell off
}

// The default replaces the last directory of the program's path with the editor's own. At "/"
// there is no directory to take off, and the result is a relative path.
TEST(CConfig, HtmlEditorDefaultPathStopsAtTheRoot) {
    EXPECT_EQ(DefaultHtmlEditorPath("/opt/siteloom/"), "/opt/zerkel/zerkel.exe");
    EXPECT_EQ(DefaultHtmlEditorPath("/"), "zerkel/zerkel.exe");
}

TEST(CConfig, LayoutUsedOnlyWithPositiveSize) {
    Sandbox box;
    CConfig c(box.dir());
    WindowLayout l;
    // Slot 1 gives nothing until SaveLayout fills it, and slot 9, which is not saved in this test,
    // still gives nothing at the end.
    EXPECT_FALSE(c.GetLayout(1, l));
    c.SaveLayout(1, {50, 60, 480, 380, 1});
    EXPECT_TRUE(c.GetLayout(1, l));
    EXPECT_EQ(l.width, 480);
    EXPECT_FALSE(c.GetLayout(9, l));
}

TEST(CConfig, TheDeepCheckSettingIsAKeyOfItsOwnWrittenOnlyWhenOn) {
    Sandbox box;
    { CConfig first(box.dir()); }
    const std::string plainBytes = ReadWholeFile(box.path("siteloom.cfg"));
    for (const Rec& r : parseStore(plainBytes)) EXPECT_NE(r.key, "042");
    {
        CConfig c(box.dir());
        EXPECT_EQ(c.values().deepCheck, 0);
        c.values().deepCheck = 1;
    }
    // The same keys with the same bytes, then "042" holding 1.
    const std::string deepBytes = ReadWholeFile(box.path("siteloom.cfg"));
    // An equal prefix proves that the older records kept their order and bytes. The new record
    // adds 66 + 2 = 68 bytes after them.
    ASSERT_EQ(deepBytes.substr(0, plainBytes.size()), plainBytes);
    const std::vector<Rec> deep = parseStore(deepBytes);
    ASSERT_FALSE(deep.empty());
    EXPECT_EQ(deep.back().key, "042");
    ASSERT_EQ(deep.back().value.size(), 2u);
    EXPECT_EQ(u16(deep.back().value, 0), 1);
    {
        CConfig again(box.dir());
        EXPECT_EQ(again.values().deepCheck, 1);
        again.values().deepCheck = 0;
    }
    // Off again: the file is as a file from before the key.
    EXPECT_EQ(ReadWholeFile(box.path("siteloom.cfg")), plainBytes);
    EXPECT_EQ(CConfig(box.dir()).values().deepCheck, 0);
}

TEST(CConfig, PassiveSetupsAreAKeyOfTheirOwnInStepWithTheList) {
    Sandbox box;
    {
        CConfig c(box.dir());
        // The added setups start out active, so the save below writes no "043" at all.
        c.values().ftpSetups.resize(3);
        c.values().ftpSetups[1].name = "Behind a router";
    }
    const std::string activeBytes = ReadWholeFile(box.path("siteloom.cfg"));
    for (const Rec& r : parseStore(activeBytes)) EXPECT_NE(r.key, "043");
    {
        CConfig c(box.dir());
        ASSERT_EQ(c.values().ftpSetups.size(), 3u);
        for (const FtpSetup& s : c.values().ftpSetups) EXPECT_FALSE(s.passive);
        c.values().ftpSetups[1].passive = true;
    }
    // The same keys with the same bytes, then "043" with a byte a setup.
    const std::string passiveBytes = ReadWholeFile(box.path("siteloom.cfg"));
    ASSERT_EQ(passiveBytes.substr(0, activeBytes.size()), activeBytes);
    const std::vector<Rec> recs = parseStore(passiveBytes);
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs.back().key, "043");
    // One byte for each setup in list order, here with the middle one passive. The length of 3 is
    // given because the literal starts with a NUL.
    EXPECT_EQ(recs.back().value, std::string("\0\1\0", 3));
    {
        CConfig again(box.dir());
        ASSERT_EQ(again.values().ftpSetups.size(), 3u);
        EXPECT_FALSE(again.values().ftpSetups[0].passive);
        EXPECT_TRUE(again.values().ftpSetups[1].passive);
        EXPECT_FALSE(again.values().ftpSetups[2].passive);
        // A list that no longer matches the flags' length keeps every setup active.
        again.values().ftpSetups.pop_back();
        // With the third setup removed and this flag cleared, no passive setup is left, so the key
        // disappears from the store.
        again.values().ftpSetups[1].passive = false;
    }
    EXPECT_EQ(ReadWholeFile(box.path("siteloom.cfg")).find("043"), std::string::npos);
}

TEST(CConfig, KeyFilesAreAKeyOfTheirOwnInStepWithTheList) {
    Sandbox box;
    {
        CConfig c(box.dir());
        c.values().ftpSetups.resize(2);
    }
    const std::string plainBytes = ReadWholeFile(box.path("siteloom.cfg"));
    for (const Rec& r : parseStore(plainBytes)) EXPECT_NE(r.key, "046");
    {
        CConfig c(box.dir());
        c.values().ftpSetups[1].keyFile = "/home/me/.ssh/id_ed25519";
    }
    // The same keys with the same bytes, then "046" with a 261-byte field a setup.
    const std::string keyBytes = ReadWholeFile(box.path("siteloom.cfg"));
    ASSERT_EQ(keyBytes.substr(0, plainBytes.size()), plainBytes);
    const std::vector<Rec> recs = parseStore(keyBytes);
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs.back().key, "046");
    std::string field = "/home/me/.ssh/id_ed25519";
    // Pads the 24-character path with NULs to the fixed field width. The expected value is then an
    // empty field for setup 0 followed by this one, 522 bytes together.
    field.resize(261, '\0');
    EXPECT_EQ(recs.back().value, std::string(261, '\0') + field);
    {
        CConfig again(box.dir());
        ASSERT_EQ(again.values().ftpSetups.size(), 2u);
        EXPECT_EQ(again.values().ftpSetups[0].keyFile, "");
        EXPECT_EQ(again.values().ftpSetups[1].keyFile, "/home/me/.ssh/id_ed25519");
        // A path longer than the field is not kept cut short.
        again.values().ftpSetups[1].keyFile = "/" + std::string(300, 'k');
    }
    // The path of 301 characters does not fit 261 bytes. It is left out entirely, and as setup 0
    // has no key file either, the key itself goes away.
    EXPECT_EQ(ReadWholeFile(box.path("siteloom.cfg")), plainBytes);
    // A setup added to the list keeps the others' key files where they were.
    box.write("siteloom.cfg", keyBytes);
    {
        CConfig c(box.dir());
        // The list grows to three after loading, so the save has to write the fields for the new
        // length, or the loaded paths would no longer line up with their setups.
        c.values().ftpSetups.push_back(FtpSetup{});
    }
    CConfig longer(box.dir());
    ASSERT_EQ(longer.values().ftpSetups.size(), 3u);
    EXPECT_EQ(longer.values().ftpSetups[2].keyFile, "");
    EXPECT_EQ(longer.values().ftpSetups[1].keyFile, "/home/me/.ssh/id_ed25519");
}

// A configuration with a value other than the default in nearly every key,
// as the program has always written it.
TEST(CConfig, AFileOfOwnSettingsIsReadWholeAndWrittenBackByteForByte) {
    Sandbox box;
    const std::string fixture = ReadWholeFile(std::string(SITELOOM_FIXTURES) + "/config/siteloom.cfg");
    ASSERT_FALSE(fixture.empty());
    box.write("siteloom.cfg", fixture);
    {
        CConfig c(box.dir());
        const ConfigValues& v = c.values();
        EXPECT_FALSE(c.firstRun());
        EXPECT_EQ(v.keptDirectory.str(), "/home/ann/sites/");
        EXPECT_EQ(v.saveAsDirectory.str(), "/home/ann/saved/");
        EXPECT_EQ(v.textColour, 0x00102030u);
        EXPECT_EQ(v.highlightColour, 0x00FF00FFu);
        EXPECT_EQ(v.messageLevel, 3);
        // A negative value, so a reader that took the stored number as unsigned would fail here.
        EXPECT_EQ(v.resSplitter, -5);
        EXPECT_EQ(v.fileDialogOptions, 0x1234);
        EXPECT_EQ(v.listFont.face.str(), "DejaVu Sans");
        EXPECT_EQ(v.listFont.weight, 700);
        EXPECT_EQ(v.reserved[135], 135);
        EXPECT_EQ(v.uploadDefaults.filePerm, 600);
        EXPECT_EQ(v.soundsOff, 1);
        EXPECT_EQ(v.sounds[kSoundError].file.str(), "/home/ann/sounds/s6.wav");
        EXPECT_EQ(c.recent(1), "/home/ann/projects/Club Site.prj");
        EXPECT_EQ(v.currentFtp, 1);
        ASSERT_EQ(v.ftpSetups.size(), 2u);
        EXPECT_EQ(v.ftpSetups[1].name.str(), "Ann's host");
    }
    // Compares everything at once, which also covers the keys that have no check of their own
    // above.
    EXPECT_EQ(ReadWholeFile(box.path("siteloom.cfg")), fixture);
}

// The drain is a key of its own after every older one, written only when it
// is not the one-second default: a file from before the key reads as that
// default and is written back as it was.
TEST(CConfig, TheDrainIsAKeyOfItsOwnWrittenOnlyWhenNotTheDefault) {
    Sandbox box;
    { CConfig first(box.dir()); }
    const std::string plainBytes = ReadWholeFile(box.path("siteloom.cfg"));
    for (const Rec& r : parseStore(plainBytes)) EXPECT_NE(r.key, "045");
    {
        CConfig c(box.dir());
        EXPECT_EQ(c.values().drainMilliseconds, 1000);
        c.values().drainMilliseconds = 250;
    }
    const std::string setBytes = ReadWholeFile(box.path("siteloom.cfg"));
    ASSERT_EQ(setBytes.substr(0, plainBytes.size()), plainBytes);
    const std::vector<Rec> set = parseStore(setBytes);
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(set.back().key, "045");
    ASSERT_EQ(set.back().value.size(), 2u);
    EXPECT_EQ(u16(set.back().value, 0), 250);
    {
        CConfig again(box.dir());
        EXPECT_EQ(again.values().drainMilliseconds, 250);
        // No wait at all is a value of its own, written like any other.
        again.values().drainMilliseconds = 0;
    }
    EXPECT_EQ(CConfig(box.dir()).values().drainMilliseconds, 0);
    {
        CConfig back(box.dir());
        // Setting the default by hand drops the key again, so the store returns to the bytes it
        // had before.
        back.values().drainMilliseconds = 1000;
    }
    EXPECT_EQ(ReadWholeFile(box.path("siteloom.cfg")), plainBytes);
}
