// Uploads against a real FTP server (pyftpdlib) on loopback.
#include "publish/cupload.h"
#include "publish_world.h"

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace sl;
using namespace sl::test;

namespace {

struct UploadTest : PublishWorld {
    std::unique_ptr<PeerProcess> ftp;
    void StartFtp() {
        ftp = std::make_unique<PeerProcess>(
            std::vector<std::string>{"/usr/bin/python3", PeerPath("ftp_server.py"), server, "webmaster", "s3cret"});
        ASSERT_TRUE(ftp->started());
    }
    bool RunUpload(CUpload& upload) {
        upload.SetPorts(ftp ? ftp->port() : 1, 1);
        return upload.Run();
    }
    bool RunAll() {
        CUpload upload(*doc, ui, nullptr);
        return RunUpload(upload);
    }
    std::string Record() const { return ReadWholeFile(site + "korbinet.upl"); }
};

// A socket listening on 127.0.0.1 at the port (0: any), or -1.
int ListenOnLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

int LocalPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return -1;
    return ntohs(a.sin_port);
}

void closeHeld(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The start of a PNG file: CR LF, ^Z and NUL bytes that only a binary transfer keeps.
const char kPngBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0";
const std::string kPng(kPngBytes, sizeof kPngBytes - 1);

}  // namespace

TEST_F(UploadTest, TwoTargetsArriveExpandedAndStayUpToDate) {
    StartFtp();
    Target live = MakeTarget("Live", "/www/");
    NewProject(live);
    Target mirror = MakeTarget("Mirror", "/mirror/");
    mirror.upload.nameSuffix = ".bak";
    const int second = AddTarget(mirror);
    const std::string footer = "<p>footer</p>\n";
    box.write("site/footer.inc", footer);
    const std::string index = "<html><#INCLUDE SRC=\"footer.inc\"><p><#DATE></p></html>\n";
    AddFile(0, kKindDocument, "index.htm", index, "/www/index.htm", 640);
    AddFile(0, kKindDocument, "about.htm", "<p>About</p>\r\n", "/www/about.htm", 604);
    AddFile(0, kKindImage, "img/logo.png", kPng, "/www/img/logo.png", 644);
    AddFile(second, kKindDocument, "mirror.htm", "<p>Mirror</p>\n", "/mirror/mirror.htm", 644);
    ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes};

    ASSERT_TRUE(RunAll());
    // Each missing host directory was offered for creation.
    ASSERT_EQ(ui.questions.size(), 3u);
    EXPECT_EQ(ui.questions[0], "Upload project: Host directory \"/www\"\r\ndoes not exist. Create it now?");
    // The include and the date are expanded; the home page also goes as index.html.
    const std::string sent = ReadWholeFile(server + "www/index.htm");
    EXPECT_NE(sent.find("<p>footer</p>"), std::string::npos);
    EXPECT_EQ(sent.find("<#"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(server + "www/index.html"), sent);
    EXPECT_EQ(ReadWholeFile(server + "www/about.htm"), "<p>About</p>\n");  // sent as ASCII
    EXPECT_EQ(ReadWholeFile(server + "www/img/logo.png"), kPng);  // sent as binary
    EXPECT_EQ(ReadWholeFile(server + "mirror/mirror.htm.bak"), "<p>Mirror</p>\n");
    EXPECT_FALSE(FileExists(server + "mirror/mirror.htm"));
    // SITE chmod set what the entries ask for.
    EXPECT_EQ(ModeOf(server + "www/index.htm"), 0640);
    EXPECT_EQ(ModeOf(server + "www/about.htm"), 0604);
    // The scan announced the page with its include and counted the home page twice.
    EXPECT_TRUE(log.Has("8 " + site + "index.htm will be uploaded to 127.0.0.1//www/index.htm: " +
                        std::to_string(index.size() + footer.size()) + " bytes"));
    EXPECT_TRUE(log.Has("8 " + site + "index.htm will be uploaded to 127.0.0.1//www/index.html: " +
                        std::to_string(index.size() + footer.size()) + " bytes"));
    EXPECT_FALSE(FileExists(site + "korbinet.xfr"));
    const std::string record = Record();
    EXPECT_NE(record.find("127.0.0.1," + site + "about.htm,/www/about.htm,"), std::string::npos);
    EXPECT_EQ(record.find("index.html"), std::string::npos);  // the copy is not recorded
    EXPECT_EQ(ui.transfer.lastField[static_cast<int>(TransferField::TotalFiles)], "5");

    // Nothing changed: nothing is sent, no connection is made, the record stays.
    ASSERT_TRUE(RunAll());
    EXPECT_TRUE(log.Has("4 Project is up to date; no files to send."));
    EXPECT_EQ(ui.messages.back().text, "Project is up to date; no files to send.");
    EXPECT_EQ(CountMatching("Connecting control port"), 0u);
    EXPECT_EQ(Record(), record);

    // Changing one file, even to an older time, sends that file alone.
    box.write("site/about.htm", "<p>About us</p>\r\n");
    SetTime(site + "about.htm", 1000000000);
    box.write("server/www/index.htm", "changed on the server");
    ASSERT_TRUE(RunAll());
    EXPECT_EQ(CountMatching("Processing file"), 1u);
    EXPECT_TRUE(log.Has("8 Processing file \"" + site + "about.htm\""));
    EXPECT_EQ(ReadWholeFile(server + "www/index.htm"), "changed on the server");
}

// Only a page with a macro tag goes as its expanded copy, wherever in the
// page the tag lies; a page without one goes as it is, byte for byte.
TEST_F(UploadTest, OnlyPagesWithMacroTagsAreExpanded) {
    StartFtp();
    NewProject(MakeTarget("Live", "/www/"));
    std::string late(8191, 'x');  // the tag straddles the first 8 KiB block
    late += "<#DATE><p>end</p>";
    AddFile(0, kKindDocument, "late.htm", late, "/www/late.htm", 644);
    AddFile(0, kKindDocument, "plain.htm", "<p>#1 < #2</p>", "/www/plain.htm", 644);
    ui.answers = {Answer::Yes};
    ASSERT_TRUE(RunAll());
    const std::string sent = ReadWholeFile(server + "www/late.htm");
    EXPECT_EQ(sent.compare(0, 8191, late, 0, 8191), 0);
    EXPECT_EQ(sent.find("<#"), std::string::npos);
    EXPECT_NE(sent.find("<p>end</p>"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(server + "www/plain.htm"), "<p>#1 < #2</p>");
    EXPECT_EQ(CountMatching("Replacing macro tags in \"" + site + "late.htm\""), 1u);
    EXPECT_EQ(CountMatching("Replacing macro tags"), 1u);
    EXPECT_FALSE(FileExists(site + "korbinet.xfr"));
}

// A failed transfer is never recorded and fails the run; a target told to
// go on still sends the files after it, and the next run sends only the
// failed one again.
TEST_F(UploadTest, AFailedTransferStopsOnlyWhenTold) {
    struct Case {
        bool stop;
        bool lastSent;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        StartFtp();
        EXPECT_TRUE(MakeDirectories(server + "www/blocked.htm/"));  // a directory: STOR of that name fails
        Target t = MakeTarget("Live", "/www/");
        t.upload.stopOnTransferError = c.stop ? 1 : 0;
        t.upload.permMethod = 2;
        NewProject(t);
        AddFile(0, kKindDocument, "a.htm", "a\n", "/www/a.htm");
        AddFile(0, kKindDocument, "blocked.htm", "b\n", "/www/blocked.htm");
        AddFile(0, kKindDocument, "c.htm", "c\n", "/www/c.htm");
        CUpload upload(*doc, ui, nullptr);
        EXPECT_FALSE(RunUpload(upload));
        EXPECT_EQ(upload.failedFiles(), 1);
        EXPECT_EQ(upload.wentThrough(), !c.stop);
        EXPECT_TRUE(FileExists(server + "www/a.htm"));
        EXPECT_EQ(FileExists(server + "www/c.htm"), c.lastSent);
        const std::string record = Record();
        EXPECT_NE(record.find(site + "a.htm"), std::string::npos);
        EXPECT_EQ(record.find(site + "blocked.htm"), std::string::npos);
        EXPECT_TRUE(ui.reloads.back());  // the message window comes forward
        EXPECT_TRUE(log.Has("1 1 of 3 files could not be sent; the next upload sends them again."));
        if (!c.stop) {
            std::filesystem::remove_all(server + "www/blocked.htm");
            CUpload again(*doc, ui, nullptr);
            EXPECT_TRUE(RunUpload(again));
            EXPECT_EQ(again.filesToSend(), 1);
            EXPECT_EQ(ReadWholeFile(server + "www/blocked.htm"), "b\n");
        }
        ftp.reset();
        std::remove((site + "korbinet.upl").c_str());
        std::filesystem::remove_all(server + "www");
    }
}

TEST_F(UploadTest, CancelDuringATransferKeepsTheRecordOfFilesSent) {
    StartFtp();
    EXPECT_TRUE(MakeDirectories(server + "www/"));
    Target t = MakeTarget("Live", "/www/");
    NewProject(t);
    AddFile(0, kKindDocument, "a.htm", "first\n", "/www/a.htm");
    AddFile(0, kKindImage, "big.bin", std::string(4 << 20, '\x01'), "/www/big.bin");
    AddFile(0, kKindDocument, "c.htm", "third\n", "/www/c.htm");
    // Cancel once the big file's data is flowing.
    ui.onPump = [&] {
        if (!IsCancelRequested() && FileSize(server + "www/big.bin") > 0) RequestCancel();
    };
    EXPECT_FALSE(RunAll());
    ui.onPump = nullptr;
    EXPECT_TRUE(log.Has("4 Upload cancelled"));
    EXPECT_FALSE(FileExists(server + "www/c.htm"));
    const std::string record = Record();
    EXPECT_NE(record.find(site + "a.htm"), std::string::npos);
    EXPECT_EQ(record.find(site + "big.bin"), std::string::npos);
    // Nothing but the cancel was reported as a problem.
    for (const std::string& line : log.Lines()) EXPECT_NE(line[0], '1') << line;
}

// A file changed while it is on its way goes again with the next upload:
// the record keeps the time the file had when it was read, not the new one.
TEST_F(UploadTest, AFileChangedOnItsWayGoesAgain) {
    StartFtp();
    EXPECT_TRUE(MakeDirectories(server + "www/"));
    NewProject(MakeTarget("Live", "/www/"));
    const std::string big = AddFile(0, kKindImage, "big.bin", std::string(4 << 20, '\x02'), "/www/big.bin");
    SetTime(big, 1500000000);
    const std::string changed = std::string(4 << 20, '\x03');
    bool touched = false;
    ui.onPump = [&] {
        if (touched || FileSize(server + "www/big.bin") <= 0) return;
        // Written beside it and moved into place, as an editor saves: the
        // bytes on their way are the old ones.
        box.write("site/big.new", changed);
        SetTime(site + "big.new", 1500000100);
        touched = std::rename((site + "big.new").c_str(), big.c_str()) == 0;
    };
    ASSERT_TRUE(RunAll());
    ui.onPump = nullptr;
    ASSERT_TRUE(touched);
    EXPECT_NE(Record().find("," + big + ",/www/big.bin,1500000000,"), std::string::npos) << Record();
    CUpload again(*doc, ui, nullptr);
    ASSERT_TRUE(RunUpload(again));
    EXPECT_EQ(again.filesToSend(), 1);
    EXPECT_EQ(ReadWholeFile(server + "www/big.bin"), changed);
}

TEST_F(UploadTest, OneFileScopeSendsThatFileOnly) {
    StartFtp();
    EXPECT_TRUE(MakeDirectories(server + "www/"));
    NewProject(MakeTarget("Live", "/www/"));
    AddFile(0, kKindDocument, "a.htm", "a\n", "/www/a.htm");
    const std::string b = AddFile(0, kKindDocument, "b.htm", "b\n", "/www/b.htm");
    CUpload upload(*doc, 0, b, kKindDocument, ui, nullptr);
    ASSERT_TRUE(RunUpload(upload));
    EXPECT_TRUE(FileExists(server + "www/b.htm"));
    EXPECT_FALSE(FileExists(server + "www/a.htm"));
    EXPECT_EQ(ui.transfer.events.front(), "title:Uploading");
}

// A name with a comma is recorded like any other, so the next run sends nothing.
TEST_F(UploadTest, ANameWithACommaIsSentOnce) {
    StartFtp();
    EXPECT_TRUE(MakeDirectories(server + "www/"));
    NewProject(MakeTarget("Live", "/www/"));
    const std::string comma = AddFile(0, kKindImage, "sale,50%.gif", "GIF89a", "/www/sale,50%.gif");
    AddFile(0, kKindDocument, "a.htm", "a\n", "/www/a.htm");
    ASSERT_TRUE(RunAll());
    EXPECT_EQ(ReadWholeFile(server + "www/sale,50%.gif"), "GIF89a");
    UploadRecordList back;
    ASSERT_TRUE(ReadUploadRecordFile(site + "korbinet.upl", back));
    EXPECT_EQ(back.size(), 2u);
    EXPECT_NE(back.Find("127.0.0.1", comma, "/www/sale,50%.gif"), nullptr);
    CUpload second(*doc, ui, nullptr);
    ASSERT_TRUE(RunUpload(second));
    EXPECT_EQ(second.filesToSend(), 0);
    EXPECT_TRUE(log.Has("4 Project is up to date; no files to send."));
}

TEST_F(UploadTest, TargetWithoutHostStopsTheRun) {
    Target t = MakeTarget("Nowhere", "/www/");
    t.ftp.host = "";
    NewProject(t);
    AddFile(0, kKindDocument, "a.htm", "a\n", "/www/a.htm");
    EXPECT_FALSE(RunAll());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text,
              "You have not specified an FTP host\nname for target \"Nowhere\";\nthe target cannot be uploaded.");
    EXPECT_TRUE(FileExists(site + "korbinet.upl"));  // still written
}

// Which entries share a place on a server: one file listed twice goes once;
// two files for one place (after "." and "//" are resolved) are a clash that
// stops the run; names differing in case, and other hosts, are other places.
TEST_F(UploadTest, EachPlaceOnAServerTakesOneFile) {
    struct File {
        int target;
        const char* local;
        const char* remote;
    };
    const struct {
        const char* what;
        std::vector<File> files;
        long planned;
        long clashes;
    } cases[] = {
        {"one file listed twice", {{0, "a.htm", "/www/a.htm"}, {0, "a.htm", "/www/a.htm"}}, 1, 0},
        {"two files, one place", {{0, "a.htm", "/www/a.htm"}, {0, "sub/a.htm", "/www/a.htm"}}, 1, 1},
        {"one place spelt two ways", {{0, "a.htm", "/www/./a.htm"}, {0, "sub/a.htm", "/www//a.htm"}}, 1, 1},
        {"names differing in case", {{0, "A.htm", "/www/A.htm"}, {0, "a.htm", "/www/a.htm"}}, 2, 0},
        {"two targets, one host", {{0, "a.htm", "/www/a.htm"}, {1, "b.htm", "/www/a.htm"}}, 1, 1},
        {"two targets, two hosts", {{0, "a.htm", "/www/a.htm"}, {2, "b.htm", "/www/a.htm"}}, 2, 0},
        {"the home page's copy", {{0, "index.htm", "/www/index.htm"}, {0, "index.html", "/www/index.html"}}, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc->Create();
        NewProject(MakeTarget("Live", "/www/"));
        AddTarget(MakeTarget("Same host", "/www/"));
        Target other = MakeTarget("Other host", "/www/");
        other.ftp.host = "127.0.0.2";
        AddTarget(other);
        for (const File& f : c.files) AddFile(f.target, kKindDocument, f.local, f.local, f.remote);
        const std::size_t reported = CountMatching("would both be uploaded to");
        CUpload upload(*doc, ui, nullptr);
        EXPECT_EQ(static_cast<long>(upload.Plan().size()), c.planned);
        EXPECT_EQ(upload.clashes(), c.clashes);
        EXPECT_EQ(CountMatching("would both be uploaded to") - reported, static_cast<std::size_t>(c.clashes));
        // A run with a clash sends nothing: it does not even connect.
        if (c.clashes > 0) {
            const std::size_t connections = CountMatching("Connecting control port");
            EXPECT_FALSE(RunAll());
            EXPECT_EQ(CountMatching("Connecting control port"), connections);
        }
    }
}

// A checkout or a copy gives every file a new time: what was sent before
// is not sent again, the record takes the new times (its lines as ever),
// and a single changed byte sends that file alone.
TEST_F(UploadTest, NewTimesAloneSendNothing) {
    StartFtp();
    ASSERT_TRUE(MakeDirectories(server + "www/"));
    NewProject(MakeTarget("Live", "/www/"));
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i)
        files.push_back(AddFile(0, i % 2 ? kKindImage : kKindDocument,
                                "f" + std::to_string(i) + (i % 2 ? ".bin" : ".htm"),
                                std::string(100 + i * 1000, static_cast<char>('a' + i)),
                                "/www/f" + std::to_string(i) + (i % 2 ? ".bin" : ".htm")));
    ASSERT_TRUE(RunAll());
    ASSERT_EQ(CountMatching("Processing file"), 5u);
    EXPECT_TRUE(FileExists(site + "korbinet.sum"));

    for (const std::string& f : files) SetTime(f, 1500000000);
    box.write("server/www/f0.htm", "kept on the server");
    {
        CUpload touched(*doc, ui, nullptr);
        ASSERT_TRUE(RunUpload(touched));
        EXPECT_EQ(touched.filesToSend(), 0);
    }
    EXPECT_EQ(CountMatching("Processing file"), 0u);
    EXPECT_EQ(ReadWholeFile(server + "www/f0.htm"), "kept on the server");
    const std::string record = Record();
    for (const std::string& f : files)
        EXPECT_NE(record.find("127.0.0.1," + f + ",/www/" + FileNamePart(f) + ",1500000000," +
                              RecordTimeText(1500000000) + "\n\r"),
                  std::string::npos)
            << f;
    // Brought up to date, the record answers the next run without digests.
    std::remove((site + "korbinet.sum").c_str());
    {
        CUpload again(*doc, ui, nullptr);
        ASSERT_TRUE(RunUpload(again));
        EXPECT_EQ(again.filesToSend(), 0);
    }

    std::string bytes = ReadWholeFile(files[3]);
    bytes[bytes.size() / 2] ^= 1;
    box.write("site/" + FileNamePart(files[3]), bytes);
    SetTime(files[3], 1500000100);
    {
        CUpload changed(*doc, ui, nullptr);
        ASSERT_TRUE(RunUpload(changed));
        EXPECT_EQ(changed.filesToSend(), 1);
    }
    EXPECT_EQ(ReadWholeFile(server + "www/f3.bin"), bytes);
    // Without a digest (removed above) a touched file goes again.
    std::remove((site + "korbinet.sum").c_str());
    SetTime(files[1], 1600000000);
    CUpload blind(*doc, ui, nullptr);
    ASSERT_TRUE(RunUpload(blind));
    EXPECT_EQ(blind.filesToSend(), 1);
}

// A run killed part way leaves the journal of the files that arrived; the
// next run folds it into the record and sends only the rest. A left-over
// expansion copy is cleared away.
TEST_F(UploadTest, TheJournalOfAKilledRunIsFoldedIn) {
    StartFtp();
    ASSERT_TRUE(MakeDirectories(server + "www/"));
    NewProject(MakeTarget("Live", "/www/"));
    const std::string a = AddFile(0, kKindDocument, "a.htm", "a\n", "/www/a.htm");
    AddFile(0, kKindDocument, "b.htm", "b\n", "/www/b.htm");
    UploadRecord sent{"127.0.0.1", a, "/www/a.htm", FileTime(a), false};
    // The journal as a killed run leaves it: a whole line, then a torn one.
    box.write("site/korbinet.upj", RecordLine(sent) + "127.0.0.1," + site + "b.htm,/www/b");
    box.write("site/korbinet.xfr", "<p>half expanded");
    {
        // Looking is no upload: the journal is read, and left as it is.
        CUpload look(*doc, ui, nullptr);
        EXPECT_FALSE(look.NeedsUpload(*EntryOf(a)));
        EXPECT_TRUE(FileExists(site + "korbinet.upj"));
        EXPECT_EQ(Record(), "");
    }
    {
        CUpload upload(*doc, ui, nullptr);
        ASSERT_TRUE(RunUpload(upload));
        EXPECT_EQ(upload.filesToSend(), 1);
    }
    EXPECT_NE(Record().find(RecordLine(sent)), std::string::npos);
    EXPECT_EQ(CountMatching("Processing file"), 1u);
    EXPECT_TRUE(log.Has("8 Processing file \"" + site + "b.htm\""));
    EXPECT_FALSE(FileExists(site + "korbinet.xfr"));
    EXPECT_FALSE(FileExists(site + "korbinet.upj"));
}

// Data ports still held are passed over for the next ones.
TEST_F(UploadTest, ADataPortInUseIsPassedOver) {
    StartFtp();
    ASSERT_TRUE(MakeDirectories(server + "www/"));
    NewProject(MakeTarget("Live", "/www/"));
    AddFile(0, kKindDocument, "a.htm", "a\n", "/www/a.htm");
    AddFile(0, kKindImage, "b.bin", "bb", "/www/b.bin");
    // Two listening ports in a row, the first data ports the upload takes.
    int held[2] = {-1, -1};
    int first = 0;
    for (int attempt = 0; attempt < 50 && held[1] < 0; ++attempt) {
        for (int& fd : held) closeHeld(fd);
        held[0] = ListenOnLoopback(0);
        first = LocalPort(held[0]);
        if (first <= 0 || first >= 65535) continue;
        held[1] = ListenOnLoopback(first + 1);
    }
    ASSERT_GE(held[1], 0);
    SetFirstDataPort(first);
    SetNextDataPort(first);
    const bool ok = RunAll();
    for (int& fd : held) closeHeld(fd);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ReadWholeFile(server + "www/b.bin"), "bb");
    EXPECT_TRUE(
        log.Has("8 FTP data port " + std::to_string(first) + " is in use; trying " + std::to_string(first + 1)));
    EXPECT_EQ(CountMatching("Unable to bind"), 0u);
}

// A delete run removes on the server what this project sent and no longer
// uses, and nothing else: not a file it never sent, not a file outside the
// target's remote directory, not a place another file of the project now
// takes.
TEST_F(UploadTest, ADeleteRunRemovesOnlyWhatTheProjectSentAndDropped) {
    StartFtp();
    ASSERT_TRUE(MakeDirectories(server + "www/"));
    NewProject(MakeTarget("Live", "/www/"));
    AddFile(0, kKindDocument, "a.htm", "a\n", "/www/a.htm");
    const std::string b = AddFile(0, kKindDocument, "b.htm", "b\n", "/www/b.htm");
    AddFile(0, kKindImage, "img/c.gif", "GIF89a", "/www/img/c.gif");
    ASSERT_TRUE(MakeDirectories(server + "www/img/"));
    ASSERT_TRUE(RunAll());
    box.write("server/www/theirs.htm", "not sent by the project");
    box.write("server/other/x.htm", "outside the remote directory");
    // Records the project could not have made of these, as a damaged or
    // edited record might hold them.
    const std::string extra = RecordLine({"127.0.0.1", site + "x.htm", "/other/x.htm", 1, false}) +
        RecordLine({"127.0.0.1", site + "y.htm", "/www/../other/x.htm", 1, false}) +
        RecordLine({"127.0.0.1", site + "old.htm", "/www/a.htm", 1, false});
    box.write("site/korbinet.upl", Record() + extra);
    ASSERT_TRUE(EntryOf(b)->SetServerName("/www/b2.htm"));  // renamed on the server

    // Without the switch nothing goes away.
    {
        CUpload plain(*doc, ui, nullptr);
        EXPECT_TRUE(plain.Plan().size() == 1 && plain.PlannedDeletions().empty());
    }
    CUpload upload(*doc, ui, nullptr);
    upload.SetDeleteUnused(true);
    const std::vector<CUpload::Planned> deletions = [&] {
        (void)upload.Plan();
        return upload.PlannedDeletions();
    }();
    ASSERT_EQ(deletions.size(), 1u);
    EXPECT_EQ(deletions[0].remotePath, "/www/b.htm");
    EXPECT_EQ(deletions[0].localPath, b);
    ASSERT_TRUE(RunUpload(upload));
    EXPECT_EQ(upload.filesDeleted(), 1);
    EXPECT_FALSE(FileExists(server + "www/b.htm"));
    EXPECT_EQ(ReadWholeFile(server + "www/b2.htm"), "b\n");
    for (const char* kept : {"www/a.htm", "www/img/c.gif", "www/theirs.htm", "other/x.htm"})
        EXPECT_TRUE(FileExists(server + kept)) << kept;
    UploadRecordList back;
    ASSERT_TRUE(ReadUploadRecordFile(site + "korbinet.upl", back));
    EXPECT_EQ(back.Find("127.0.0.1", b, "/www/b.htm"), nullptr);
    EXPECT_NE(back.Find("127.0.0.1", b, "/www/b2.htm"), nullptr);
    EXPECT_NE(back.Find("127.0.0.1", site + "x.htm", "/other/x.htm"), nullptr);  // not ours to forget

    // Done once: the next delete run has nothing to do and connects nowhere.
    CUpload again(*doc, ui, nullptr);
    again.SetDeleteUnused(true);
    ASSERT_TRUE(RunUpload(again));
    EXPECT_EQ(again.filesDeleted(), 0);
    EXPECT_TRUE(log.Has("4 Project is up to date; no files to send."));
}
