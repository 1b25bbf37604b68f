// Uploads against a real FTP server (pyftpdlib) on loopback.
#include "publish/cupload.h"
#include "publish_world.h"

#include <chrono>
#include <filesystem>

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

const char* kPng = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0";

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
    AddFile(0, kKindImage, "img/logo.png", std::string(kPng, 33), "/www/img/logo.png", 644);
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
    EXPECT_EQ(ReadWholeFile(server + "www/img/logo.png"), std::string(kPng, 33));  // sent as binary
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

    // Touching one file, even to an older time, sends that file alone.
    SetTime(site + "about.htm", 1000000000);
    box.write("server/www/index.htm", "changed on the server");
    ASSERT_TRUE(RunAll());
    EXPECT_EQ(CountMatching("Processing file"), 1u);
    EXPECT_TRUE(log.Has("8 Processing file \"" + site + "about.htm\""));
    EXPECT_EQ(ReadWholeFile(server + "www/index.htm"), "changed on the server");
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
