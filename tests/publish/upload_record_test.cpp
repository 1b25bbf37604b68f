// The upload record file, the decision rule and the names the upload sends.
#include "publish/cupload.h"
#include "publish/remote_names.h"
#include "publish/transfer_mode.h"
#include "publish/upload_query.h"
#include "publish/upload_record.h"
#include "publish_world.h"

#include <cstdlib>

using namespace sl;
using namespace sl::test;

TEST(UploadRecordFile, ReadsWhatTheLinesHold) {
    struct Case {
        const char* bytes;
        std::size_t count;
        const char* host;  // of the first record
        const char* local;
        const char* remote;
        long long time;
    } cases[] = {
        {"h,/a.htm,/www/a.htm,100,Thu Jan  1 00:01:40 1970\n\r", 1, "h", "/a.htm", "/www/a.htm", 100},
        {"h,,/a.htm,,,/www/a.htm,,7\n", 1, "h", "/a.htm", "/www/a.htm", 7},  // runs of commas are one
        {"h,/a.htm,/www/a.htm\n\rx,y,z,1\r\n", 1, "x", "y", "z", 1},  // three fields: skipped
        {"h,/a,/b,12abc\n", 1, "h", "/a", "/b", 12},  // leading digits only
        {"h,/a,/b,zz\n", 1, "h", "/a", "/b", 0},
        {"h,/a,/b,1\rh2,/c,/d,2", 1, "h", "/a", "/b", 1},  // a CR is dropped, ends nothing
        {"\n\r\n\r,,,,\n", 0, "", "", "", 0},
    };
    for (const Case& c : cases) {
        UploadRecordList list;
        ParseUploadRecords(c.bytes, list);
        ASSERT_EQ(list.size(), c.count) << c.bytes;
        if (!c.count) continue;
        const UploadRecord& r = list.records().front();
        EXPECT_EQ(r.host, c.host);
        EXPECT_EQ(r.localPath, c.local);
        EXPECT_EQ(r.remotePath, c.remote);
        EXPECT_EQ(r.time, c.time);
        EXPECT_FALSE(r.sentThisRun);
    }
    // A line too long for any record is dropped whole, with nothing of it left over.
    UploadRecordList list;
    ParseUploadRecords("h,/a,/b," + std::string(kMaxRecordLine, '1') + ",x,y,z,w\nh,/c,/d,5\n", list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.records()[0].localPath, "/c");
}

TEST(UploadRecordFile, WritesTheLineFormatAtomically) {
    Sandbox box;
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(RecordTimeText(1000000000), "Sun Sep  9 01:46:40 2001");
    const std::string path = box.path("korbinet.upl");
    std::vector<UploadRecord> records = {{"ftp.example.org", "/s/a.htm", "/www/a.htm", 1000000000, true},
                                         {"ftp.example.org", "/s/a,b.htm", "/www/a,b.htm", 5, true},
                                         {"ftp.example.org", "/s/c\n.htm", "/www/c.htm", 5, true}};
    ASSERT_TRUE(WriteUploadRecordFile(path, records));
    // A name with a comma is written escaped; a record that cannot be a
    // line is left out rather than written broken.
    EXPECT_EQ(ReadWholeFile(path),
              "ftp.example.org,/s/a.htm,/www/a.htm,1000000000,Sun Sep  9 01:46:40 2001\n\r"
              "ftp.example.org,/s/a%2Cb.htm,/www/a%2Cb.htm,5,Thu Jan  1 00:00:05 1970\n\r");
    UploadRecordList back;
    ASSERT_TRUE(ReadUploadRecordFile(path, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_NE(back.Find("FTP.example.org", "/S/A.HTM", "/WWW/a.htm"), nullptr);  // case does not count
    EXPECT_NE(back.Find("ftp.example.org", "/s/a,b.htm", "/www/a,b.htm"), nullptr);
    // A failed save leaves the old file.
    ::chmod(box.dir().c_str(), 0500);
    if (::access(box.dir().c_str(), W_OK) != 0) {
        EXPECT_FALSE(WriteUploadRecordFile(path, {}));
        EXPECT_NE(ReadWholeFile(path).size(), 0u);
    }
    ::chmod(box.dir().c_str(), 0700);
    unsetenv("TZ");
    tzset();
}

// Names go through a record line and back as they were; only names that
// need it are escaped, so the lines of plain names are what they always were.
TEST(UploadRecordFile, NamesWithCommasAndPercentSigns) {
    struct Case {
        const char* name;
        const char* written;
    } cases[] = {
        {"/s/plain.htm", "/s/plain.htm"},
        {"/s/100%.htm", "/s/100%.htm"},
        {"/s/a,b,,c.htm", "/s/a%2Cb%2C%2Cc.htm"},
        {"/s/50%,off.htm", "/s/50%25%2Coff.htm"},
        {"/s/a%2Cb.htm", "/s/a%252Cb.htm"},  // looks escaped: escaped itself
        {"/s/a%25b.htm", "/s/a%2525b.htm"},
        {"/s/a%2cb.htm", "/s/a%2cb.htm"},
        {",", "%2C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeRecordField(c.name), c.written) << c.name;
        EXPECT_EQ(UnescapeRecordField(c.written), c.name) << c.name;
        UploadRecordList list;
        ParseUploadRecords(RecordLine({"h", c.name, c.name, 7, false}), list);
        ASSERT_EQ(list.size(), 1u) << c.name;
        EXPECT_EQ(list.records()[0].localPath, c.name);
        EXPECT_EQ(list.records()[0].remotePath, c.name);
        EXPECT_EQ(list.records()[0].time, 7);
    }
}

TEST(UploadNames, ShellWordsAndSendableNames) {
    struct Case {
        const char* path;
        const char* word;
    } words[] = {{"/www/index.htm", "/www/index.htm"},
                 {"/www/a b.htm", "'/www/a b.htm'"},
                 {"/www/it's;rm -rf ~", "'/www/it'\\''s;rm -rf ~'"},
                 {"-rf", "'-rf'"},
                 {"/$(id)`x`", "'/$(id)`x`'"}};
    for (const Case& c : words) EXPECT_EQ(ShellWord(c.path), c.word) << c.path;
    for (const char* good : {"a.htm", "page.htm.bak", "a b.htm"}) EXPECT_TRUE(IsSendableFileName(good)) << good;
    for (const char* bad : {"", ".", "..", "a/b", "a\r\nDELE x", "a\n"}) EXPECT_FALSE(IsSendableFileName(bad)) << bad;
}

TEST(UploadNames, TransferModeFromTheBytes) {
    Sandbox box;
    struct Case {
        std::string bytes;
        int mode;
    } cases[] = {{"plain text\r\n\twith tabs\n", kModeAscii},
                 {"", kModeAscii},
                 {std::string(9000, 'a') + "\x7f", kModeBinary},  // past the first buffer
                 {"caf\xc3\xa9", kModeBinary},
                 {std::string("a\0b", 3), kModeBinary}};
    for (const Case& c : cases) EXPECT_EQ(TransferModeOfFile(box.write("f", c.bytes)), c.mode) << c.bytes.size();
    EXPECT_EQ(TransferModeOfFile(box.path("missing")), kModeBinary);
}

namespace {

struct DecisionTest : PublishWorld {
    void WriteRecord(const std::string& text) { WriteWholeFile(site + "korbinet.upl", text); }
};

}  // namespace

TEST_F(DecisionTest, NeedsUploadFollowsModesRecordsAndDates) {
    NewProject(MakeTarget("Live", "/www/"));
    const int other = AddTarget(MakeTarget("Other", "/o/"));
    const std::string a = AddFile(0, kKindDocument, "a.htm", "a", "/www/a.htm");
    const std::string comma = AddFile(0, kKindDocument, "a,b.htm", "b", "/www/a,b.htm");
    const std::string o = AddFile(other, kKindImage, "o.png", "o", "/o/o.png");
    SetTime(a, 5000);
    SetTime(comma, 5000);
    SetTime(o, 5000);
    WriteRecord("127.0.0.1," + AsciiUpperCopy(a) + ",/WWW/A.HTM,5000,x\n\r127.0.0.1," + comma +
                ",/www/a,b.htm,5000,x\n\r127.0.0.1," + o + ",/o/o.png,4999,x\n\r");
    struct Case {
        const char* what;
        int mode;
        int notBefore, notAfter;  // 0: off
        std::time_t now;
        bool expected;
    } cases[] = {
        {"recorded with its time", kPublishByDependencies, 0, 0, 10000, false},
        {"always", kPublishAlways, 20000, 0, 10000, true},  // no date window for "always"
        {"never", kPublishNever, 0, 0, 10000, false},
    };
    for (const Case& c : cases) {
        CDocEntry* e = EntryOf(a);
        e->publishMode = static_cast<std::uint8_t>(c.mode);
        e->notBeforeOn = c.notBefore != 0;
        e->notBefore = c.notBefore;
        CUpload upload(*doc, ui, nullptr);
        upload.SetClock([&] { return c.now; });
        EXPECT_EQ(upload.NeedsUpload(*e), c.expected) << c.what;
    }
    EntryOf(a)->publishMode = kPublishByDependencies;
    EntryOf(a)->notBeforeOn = false;
    CUpload all(*doc, ui, nullptr);
    EXPECT_TRUE(all.NeedsUpload(*EntryOf(comma)));  // a record line with a comma never matches
    EXPECT_TRUE(all.NeedsUpload(*EntryOf(o)));  // its time differs
    // Date window of a changed file.
    CDocEntry* oe = EntryOf(o);
    oe->notAfterOn = true;
    oe->notAfter = 9000;
    all.SetClock([] { return std::time_t(10000); });
    EXPECT_FALSE(all.NeedsUpload(*oe));
    oe->notAfterOn = false;
    // Scopes: one target leaves the other target's files alone.
    CUpload first(*doc, 0, ui, nullptr);
    EXPECT_FALSE(first.NeedsUpload(*oe));
    CUpload oneFile(*doc, other, o, kKindImage, ui, nullptr);
    EXPECT_TRUE(oneFile.NeedsUpload(*oe));
    CUpload wrongKind(*doc, other, o, kKindOther, ui, nullptr);
    EXPECT_FALSE(wrongKind.NeedsUpload(*oe));
    // A file that is gone is reported and not sent.
    std::remove(a.c_str());
    EXPECT_FALSE(all.NeedsUpload(*EntryOf(a)));
    EXPECT_TRUE(log.Has("1 Can't find file \"" + a + "\""));
}

TEST_F(DecisionTest, RecordAllAndClearRecord) {
    NewProject(MakeTarget("Live", "/www/"));
    AddFile(0, kKindDocument, "a.htm", "<p>a</p>", "/www/a.htm");
    AddFile(0, kKindImage, "b.png", "b", "/www/b.png");
    CUpload upload(*doc, ui, nullptr);
    ASSERT_TRUE(upload.RecordAll());
    // Afterwards an automatic upload has nothing to send and makes no connection.
    CUpload next(*doc, ui, nullptr);
    next.SetPorts(1, 1);
    EXPECT_TRUE(next.Run());
    EXPECT_EQ(next.filesToSend(), 0);
    EXPECT_TRUE(log.Has("4 Project is up to date; no files to send."));
    ASSERT_TRUE(next.ClearRecord());
    EXPECT_EQ(ReadWholeFile(site + "korbinet.upl"), "");
    CUpload cleared(*doc, ui, nullptr);
    std::vector<CUpload::Planned> plan = cleared.Plan();
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].remotePath, "/www/a.htm");
    EXPECT_EQ(cleared.bytesToSend(), 9);
}

TEST_F(DecisionTest, TheQueryBehindAnInterfaceSeesNewRecords) {
    struct Query {
        virtual ~Query() = default;
        virtual bool NeedsUpload(const CDocEntry&) = 0;
    };
    NewProject(MakeTarget("Live", "/www/"));
    const std::string a = AddFile(0, kKindDocument, "a.htm", "a", "/www/a.htm");
    UploadQueryFor<Query> query(*doc, ui);
    Query& asked = query;
    EXPECT_TRUE(asked.NeedsUpload(*EntryOf(a)));
    CUpload upload(*doc, ui, nullptr);
    ASSERT_TRUE(upload.RecordAll());
    EXPECT_FALSE(asked.NeedsUpload(*EntryOf(a)));
    ASSERT_TRUE(upload.ClearRecord());
    EXPECT_TRUE(asked.NeedsUpload(*EntryOf(a)));
}

// The digests file: names escaped as in the record, damaged lines skipped,
// a forgotten file left out, and what is written reads back the same.
TEST(UploadDigestFile, DamagedLinesAreSkippedAndWritingReadsBack) {
    Sandbox box;
    UploadDigests digests;
    digests.Parse(
        "h,/s/a.htm,/www/a.htm,00000000000000ff\r\n"
        "h,/s/sale%2C50%25.gif,/www/sale%2C50%25.gif,0000000000000001\n"
        "h,/s/b.htm,/www/b.htm,00000000000000FF\n"  // upper case: not a digest
        "h,/s/c.htm,/www/c.htm\n"
        ",/s/d.htm,/www/d.htm,0000000000000002\n"
        "h,/s/e.htm,/www/e.htm,000000000000000");
    EXPECT_EQ(digests.size(), 2u);
    std::uint64_t d = 0;
    ASSERT_TRUE(digests.Find("H", "/S/A.HTM", "/www/a.htm", d));  // names compared without case
    EXPECT_EQ(d, 0xffu);
    ASSERT_TRUE(digests.Find("h", "/s/sale,50%.gif", "/www/sale,50%.gif", d));
    EXPECT_EQ(d, 1u);
    EXPECT_FALSE(digests.Find("h", "/s/b.htm", "/www/b.htm", d));

    digests.Forget("h", "/s/a.htm", "/www/a.htm");
    digests.Set("h", "/s/new,one.htm", "/www/new,one.htm", 7);
    EXPECT_TRUE(digests.changed());
    const std::string path = box.path("korbinet.sum");
    ASSERT_TRUE(digests.Write(path));
    EXPECT_FALSE(digests.changed());
    UploadDigests back;
    back.Read(path);
    EXPECT_EQ(back.size(), 2u);
    EXPECT_FALSE(back.Find("h", "/s/a.htm", "/www/a.htm", d));
    ASSERT_TRUE(back.Find("h", "/s/new,one.htm", "/www/new,one.htm", d));
    EXPECT_EQ(d, 7u);
    EXPECT_EQ(ReadWholeFile(path).find("new,one"), std::string::npos);  // the comma went escaped
}
