#include "base/clog.h"
#include "base/log_reader.h"
#include "support/fake_ui.h"
#include "support/recording_sound.h"
#include "base/paths.h"
#include "support/sandbox.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sl;
using sl::test::FakeUi;
using sl::test::ReadWholeFile;
using sl::test::RecordingSound;
using sl::test::Sandbox;
using sl::test::WriteWholeFile;

namespace {
// Takes calendar values and shifts them to what std::tm stores: 1997 becomes 97 and July becomes
// 6. The weekday and day of the year stay zero.
std::tm at(int year, int mon, int day, int h, int m, int s) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    return t;
}

struct LogFixture : ::testing::Test {
    Sandbox box;
    FakeUi ui;
    RecordingSound sound;
    // Declared last so that it is destroyed first: the log holds pointers to the box and sound
    // recorders above.
    std::unique_ptr<CLog> log;
    void SetUp() override {
        log = std::make_unique<CLog>(kProductName, box.path("korbinet.log"));
        log->SetUi(&ui);
        log->SetSoundOutput(&sound);
    }
    std::string contents() { return ReadWholeFile(box.path("korbinet.log")); }
};
}  // namespace

TEST_F(LogFixture, LinePrefixUsesTwelveHourClock) {
    // A fixed clock makes the whole line predictable; hour 0 must come out as 12 with an "a".
    log->SetClock([] { return at(1997, 7, 3, 0, 5, 9); });
    log->Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to open file", "/x/y.htm");
    std::string line = contents();
    EXPECT_EQ(line.substr(0, 21), "1 07-03-97 12:05:09a ");
    // CR and LF each turn into one blank, hence two blanks here, so one report stays one line in
    // the file. The box keeps the break.
    EXPECT_EQ(line, "1 07-03-97 12:05:09a Unable to open file  \"/x/y.htm\"\r\n");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(ui.messages[0].title, "Quillmore Siteloom");
    EXPECT_EQ(ui.messages[0].text, "Unable to open file\r\n\"/x/y.htm\"");
    EXPECT_EQ(ui.beeps.size(), 1u);  // no error sound set yet: the icon's beep
}

// Hours 0 and 12 both print as 12, and 13 prints as " 1". The padding keeps the prefix of a
// one-digit class at 21 characters, which the tests here rely on when they cut at column 21.
TEST(LogPrefix, AfternoonHoursArePaddedWithASpace) {
    EXPECT_EQ(LogPrefix(LogKind{4}, at(2026, 12, 22, 13, 0, 0)), "4 12-22-26  1:00:00p ");
    EXPECT_EQ(LogPrefix(LogKind{8}, at(2000, 1, 1, 12, 0, 0)), "8 01-01-00 12:00:00p ");
    EXPECT_EQ(LogPrefix(LogKind{2}, at(1999, 12, 31, 23, 59, 59)), "2 12-31-99 11:59:59p ");
    EXPECT_EQ(LogPrefix(LogKind{1}, at(2009, 9, 9, 9, 9, 9)), "1 09-09-09  9:09:09a ");
    EXPECT_EQ(LogPrefix(LogKind{8}, at(2001, 3, 27, 10, 15, 1)), "8 03-27-01 10:15:01a ");
    // Two digits make this prefix 22 characters long.
    EXPECT_EQ(LogPrefix(LogKind{12}, at(2000, 1, 1, 0, 0, 0)), "12 01-01-00 12:00:00a ");  // a two-digit class
}

TEST_F(LogFixture, BoxKindsChooseIconAndSound) {
    log->SetSounds(false, "/snd/error.wav");
    log->Report(kLogWarning | kLogBox, "first\nsecond");
    log->Report(kLogStatus | kLogBox, "done");
    log->Report(kLogWarning, "quiet warning");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(ui.messages[0].text, "first\nsecond");
    EXPECT_EQ(ui.messages[1].icon, MessageIcon::Information);
    // Three reports give two boxes but a single sound, and with a sound file set the beep is not
    // used.
    EXPECT_EQ(sound.played, std::vector<std::string>{"/snd/error.wav"});
    EXPECT_TRUE(ui.beeps.empty());
    std::string text = contents();
    EXPECT_NE(text.find("first second\r\n"), std::string::npos);
    // Just the class is written: the box bit does not show in the number.
    EXPECT_EQ(text.substr(0, 2), "2 ");
}

TEST_F(LogFixture, SoundsOffShowsBoxesSilently) {
    // The first argument turns sound off, and it silences the fallback beep as well as the file.
    log->SetSounds(true, "/snd/error.wav");
    log->Report(kLogError | kLogBox, "Memory allocation error");
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(sound.played.empty());
    EXPECT_TRUE(ui.beeps.empty());
}

TEST_F(LogFixture, LongMessagesAreCutToTheLineBuffer) {
    std::string big(5000, 'x');
    log->Report(kLogError, "%s", big.c_str());
    std::string text = contents();
    // The 21 character prefix and CR LF leave room for 1000 of the 5000 characters: 21 + 1000 + 2
    // = 1023. The message is what gets cut, never the line end.
    EXPECT_EQ(text.size(), 1023u);  // prefix, message and CR LF within 1024 bytes with the terminator
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(LogFixture, NewLogHoldsOnlyTheBanner) {
    log->Report(kLogError, "old");
    log->StartNew();
    std::string text = contents();
    EXPECT_EQ(text.substr(0, 2), "8 ");
    // Comparing everything from column 21 to the end also proves that the earlier line is gone.
    EXPECT_EQ(text.substr(21), "Ver. 1.1b/32\r\n");
}

TEST_F(LogFixture, MissingLogFileLosesMessagesSilently) {
    // The name is removed after the log was set up. Reporting does not create the file again, and
    // the box still appears.
    std::remove(box.path("korbinet.log").c_str());
    log->Report(kLogError | kLogBox, "still shown");
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(FileExists(box.path("korbinet.log")));
}

TEST_F(LogFixture, ReaderFiltersByLevelAndParsesFilePositions) {
    log->Report(kLogError, "an error");
    log->Report(kLogWarning, "File: /site/a.htm Pos: 1234 Missing file b.gif");
    log->Report(kLogStatus, "status");
    log->Report(kLogDetail, "detail");
    struct Case {
        int level;
        std::size_t count;
    } cases[] = {{0, 2}, {1, 3}, {3, 4}};
    for (const Case& c : cases) {
        std::vector<LogEntry> entries;
        ASSERT_TRUE(ReadLogFile(box.path("korbinet.log"), c.level, entries));
        EXPECT_EQ(entries.size(), c.count) << "level " << c.level;
    }
    std::vector<LogEntry> entries;
    ASSERT_TRUE(ReadLogFile(box.path("korbinet.log"), 0, entries));
    EXPECT_EQ(entries[0].text, "an error");
    // A position of -1 marks an entry without a file reference; the "File: ... Pos: ..." part of
    // the next one is taken out of its text.
    EXPECT_EQ(entries[0].position, -1);
    EXPECT_EQ(entries[1].file, "/site/a.htm");
    EXPECT_EQ(entries[1].position, 1234);
    EXPECT_EQ(entries[1].text, "Missing file b.gif");
}

TEST(LogReader, OverlongLineIsSplitAt2047Characters) {
    Sandbox box;
    std::string line = "1 07-03-97 12:05:09a " + std::string(3000 - 21, 'q');
    test::WriteWholeFile(box.path("k.log"), line + "\r\n");
    std::vector<LogEntry> entries;
    ASSERT_TRUE(ReadLogFile(box.path("k.log"), 3, entries));
    ASSERT_EQ(entries.size(), 2u);
    // The 3000 characters split into 2047 and 953. The first piece loses its prefix, leaving 2026,
    // and the rest becomes an entry of its own although it has no prefix.
    EXPECT_EQ(entries[0].text.size(), 2047u - 21u);
}

// A log file is the owner's alone, but a log sent to a device keeps the
// device's access: /dev/null stays writable for every user.
TEST(LogFile, AnEmptiedLogIsPrivateAndADeviceKeepsItsAccess) {
    Sandbox box;
    const std::string path = box.path("korbinet.log");
    ASSERT_TRUE(WriteWholeFile(path, "older\r\n"));
    // Starts from wider access, so the 0600 below has to come from opening the log.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    { CLog log(kProductName, path); }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    struct stat before {};
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    { CLog log(kProductName, "/dev/null"); }
    struct stat after {};
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    // Puts the device's access back before the check, so a failing run with enough rights does not
    // leave the machine changed. The check still fails, as it uses the values read earlier.
    if ((after.st_mode & 07777) != (before.st_mode & 07777)) (void)::chmod("/dev/null", before.st_mode & 07777);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
}

namespace {
// How many descriptors of this process are open on `path`.
int openDescriptorsOn(const std::string& path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) return 0;
    int n = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        struct stat st {};
        // Device and inode identify the file whatever name it was opened by; numbers that are not
        // open fail fstat and are skipped. A descriptor on a removed file no longer matches a new
        // file at the same path.
        if (::fstat(fd, &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino) ++n;
    }
    return n;
}
}  // namespace

TEST(LogFile, OneDescriptorServesEveryLineAndANewLogReopensTheFile) {
    Sandbox box;
    const std::string path = box.path("korbinet.log");
    {
        CLog log(kProductName, path);
        EXPECT_EQ(openDescriptorsOn(path), 1);
        for (int i = 0; i < 500; ++i) log.Report(kLogDetail, "line %d", i);
        EXPECT_EQ(openDescriptorsOn(path), 1);
        // Each line is in the file as soon as it is reported, with nothing held back.
        std::string text = ReadWholeFile(path);
        // Exactly 500 also shows that opening a log writes no banner; StartNew does that.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 500);
        EXPECT_NE(text.find("line 499\r\n"), std::string::npos);

        // A new log starts in a new file when the old one was taken away.
        ASSERT_EQ(std::remove(path.c_str()), 0);
        log.StartNew();
        log.Report(kLogError, "after");
        text = ReadWholeFile(path);
        EXPECT_EQ(text.substr(21, 14), "Ver. 1.1b/32\r\n");
        EXPECT_NE(text.find("after\r\n"), std::string::npos);
        // Counts against the new file's inode, so the log must have moved to it.
        EXPECT_EQ(openDescriptorsOn(path), 1);
    }
    // The file still exists here, so zero means closed and not missing.
    EXPECT_EQ(openDescriptorsOn(path), 0);
}
