// siteloom-cli upload, publish, preview, record-all and clear-record on a
// project made here, against a real FTP server on loopback.
#include "app/cconfig.h"
#include "base/clog.h"
#include "base/headless_ui.h"
#include "base/paths.h"
#include "net/net_support.h"
#include "project/cdoc.h"
#include "publish/upload_record.h"
#include "support/site_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace sl;
using namespace sl::test;

namespace {

struct CliRun {
    int status = -1;
    std::string out, err;
};

CliRun cli(const Sandbox& box, const std::string& args) {
    const std::string errPath = box.path("stderr.txt");
    std::string cmd = "cd '" + box.dir() + "' && " + std::string(SITELOOM_BINARY_DIR) + "/siteloom-cli --home '" +
        box.dir() + "' --drain-ms 0 " + args + " 2>'" + errPath + "'";
    CliRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.err = ReadWholeFile(errPath);
    return r;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A project "site/site.prj" with a page, a picture and a home page.
void makeProject(const Sandbox& box, bool stopOnTransferError = true) {
    CConfig config(box.dir());
    CLog log(kProductName, box.path("setup.log"));
    InstallLog(&log);
    HeadlessUi ui(HeadlessAnswers::No);
    {
        CDoc doc(config, ui);
        doc.Create();
        ProjectSettings s;
        s.name = "Site";
        s.path = box.path("site/site.prj");
        Target& t = s.target;
        t.name = "Live";
        t.remoteDir = "/www/";
        t.publishDir = box.path("pub/");
        t.homePageLocal = "index.htm";
        t.homePageRemote = "index.htm";
        t.ftp.host = "127.0.0.1";
        t.ftp.user = "webmaster";
        t.ftp.password = "s3cret";
        t.ftp.timeout = 10;
        t.upload.stopOnTransferError = stopOnTransferError ? 1 : 0;
        doc.NewProject(s);
        for (const char* name : {"index.htm", "logo.png"}) {
            CDocEntry e;
            e.kind = name[0] == 'i' ? kKindDocument : kKindImage;
            e.level = 1;
            e.permissions = 644;
            EXPECT_TRUE(
                e.SetPath(box.write(std::string("site/") + name, name[0] == 'i' ? "<p><#DATE3></p>\n" : "PNG\x01")));
            EXPECT_TRUE(e.SetServerName(std::string("/www/") + name));
            EXPECT_TRUE(e.SetPublishName(box.path("pub/") + name));
            EXPECT_GE(doc.Insert(-1, e), 0);
        }
        doc.Save();
    }
    InstallLog(nullptr);
}

}  // namespace

TEST(PublishCli, UploadListPublishPreviewAndTheRecord) {
    Sandbox box;
    makeProject(box);
    EXPECT_TRUE(MakeDirectories(box.path("server/")));

    CliRun list = cli(box, "upload site/site.prj --list");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(has(list.out, box.path("site/logo.png") + " -> 127.0.0.1//www/logo.png: 4 bytes")) << list.out;
    EXPECT_TRUE(has(list.out, "2 files, 20 bytes to send")) << list.out;

    PeerProcess ftp({"/usr/bin/python3", PeerPath("ftp_server.py"), box.path("server/"), "webmaster", "s3cret"});
    ASSERT_TRUE(ftp.started());
    const std::string ports = " --port " + std::to_string(ftp.port()) + " --data-port 0";
    // Without a yes the missing host directory is not created and the upload fails.
    CliRun refused = cli(box, "upload site/site.prj" + ports);
    EXPECT_EQ(refused.status, 2);
    EXPECT_FALSE(FileExists(box.path("server/www/index.htm")));

    CliRun up = cli(box, "--yes upload site/site.prj" + ports);
    ASSERT_EQ(up.status, 0) << up.err;
    EXPECT_TRUE(has(up.out, "files 1 of 2, bytes ")) << up.out;
    // The page's date macro makes it longer than planned: the figures count what is sent, and
    // the whole ends at its total.
    const std::size_t lastLine = up.out.find("files 2 of 2, bytes ");
    ASSERT_NE(lastLine, std::string::npos) << up.out;
    long sent = 0, total = 0;
    char percent[8] = "";
    ASSERT_EQ(std::sscanf(up.out.c_str() + lastLine, "files 2 of 2, bytes %ld of %ld (%7[^)])", &sent, &total, percent),
              3)
        << up.out;
    EXPECT_EQ(sent, total);
    EXPECT_STREQ(percent, "100%");
    EXPECT_GT(total, 20);
    EXPECT_TRUE(has(up.out, "2 files, " + std::to_string(total) + " bytes sent")) << up.out;
    EXPECT_TRUE(has(up.out, "bits/s, time remaining")) << up.out;
    EXPECT_EQ(ReadWholeFile(box.path("server/www/logo.png")), "PNG\x01");
    EXPECT_FALSE(has(ReadWholeFile(box.path("server/www/index.htm")), "<#DATE3>"));
    EXPECT_FALSE(has(ReadWholeFile(box.path("korbinet.log")), "s3cret"));

    CliRun again = cli(box, "upload site/site.prj" + ports);
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(has(again.err, "Project is up to date; no files to send.")) << again.err;

    EXPECT_EQ(cli(box, "clear-record site/site.prj").status, 0);
    EXPECT_TRUE(has(cli(box, "upload site/site.prj --list").out, "2 files, 20 bytes to send"));
    EXPECT_EQ(cli(box, "record-all site/site.prj").status, 0);
    EXPECT_TRUE(has(cli(box, "upload site/site.prj --list").out, "0 files, 0 bytes to send"));

    CliRun pub = cli(box, "publish site/site.prj");
    ASSERT_EQ(pub.status, 0) << pub.err;
    EXPECT_EQ(ReadWholeFile(box.path("pub/logo.png")), "PNG\x01");
    CliRun preview = cli(box, "preview site/site.prj --no-browser");
    ASSERT_EQ(preview.status, 0) << preview.err;
    EXPECT_TRUE(has(preview.out, box.path("site/preview/index.htm")));
    EXPECT_TRUE(FileExists(box.path("site/preview/logo.png")));
    EXPECT_EQ(cli(box, "upload site/site.prj --target 3").status, 2);
}

// A file the server refuses fails the upload: exit 1 when the target goes on
// after transfer errors (the other file is sent), exit 2 when it stops; the
// failed file is not recorded, so the next run sends it.
TEST(PublishCli, AFailedFileFailsTheUpload) {
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        Sandbox box;
        makeProject(box, stop);
        EXPECT_TRUE(MakeDirectories(box.path("server/www/index.htm/")));  // STOR of that name fails
        PeerProcess ftp({"/usr/bin/python3", PeerPath("ftp_server.py"), box.path("server/"), "webmaster", "s3cret"});
        ASSERT_TRUE(ftp.started());
        const std::string ports = " --port " + std::to_string(ftp.port()) + " --data-port 0";
        CliRun up = cli(box, "--yes upload site/site.prj" + ports);
        EXPECT_EQ(up.status, stop ? 2 : 1) << up.err;
        EXPECT_TRUE(has(up.err, "1 of 2 files could not be sent")) << up.err;
        EXPECT_EQ(FileExists(box.path("server/www/logo.png")), !stop);
        EXPECT_FALSE(has(ReadWholeFile(box.path("site/korbinet.upl")), "index.htm"));
        std::filesystem::remove(box.path("server/www/index.htm"));
        CliRun again = cli(box, "--yes upload site/site.prj" + ports);
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_TRUE(FileExists(box.path("server/www/index.htm")));
    }
}

namespace {

// A site kept in folders, made a project by import-dir, and an FTP server
// with an empty root that notes every file it receives.
struct SiteUpload {
    Sandbox box;
    const std::string fixture = std::string(SITELOOM_FIXTURES) + "/sites/upload_tree";
    const std::string stored = box.path("stored.txt");
    const bool ready = CopyTree(fixture, box.path("site"), std::time(nullptr) - 3600) &&
        MakeDirectories(box.path("server/")) && !box.write("pw.txt", "s3cret\n").empty();
    PeerProcess ftp{
        {"/usr/bin/python3", PeerPath("ftp_server.py"), box.path("server/"), "webmaster", "s3cret", stored}};
    const std::string ports = " --port " + std::to_string(ftp.port()) + " --data-port 0";

    CliRun import(const std::string& remoteDir) const {
        return cli(box,
                   "import-dir site --project site/site.prj --name Tree --remote-dir " + remoteDir +
                       " --home-local index.html --home-remote index.html --ftp-host 127.0.0.1"
                       " --ftp-user webmaster --ftp-password-file pw.txt --ftp-timeout 10"
                       " --perm-method ftp --dir-perm 751 --file-perm 604");
    }
    // The files the server received, as it stored them, in order.
    std::vector<std::string> received() const {
        std::vector<std::string> lines;
        std::string all = ReadWholeFile(stored);
        for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(all.substr(at, end - at));
        return lines;
    }
};

// Onto an empty server, under an absolute and under a relative remote
// directory: the server's tree is the site's, byte for byte; every file
// goes once, though the shared pictures are listed under several pages;
// every directory level is made and given the directory permission.
TEST(UploadSiteCli, AWholeSiteInFoldersArrivesOnceAndWhole) {
    const struct {
        const char* remoteDir;
        const char* onServer;  // where the site lands under the server's root
    } cases[] = {{"/site/", "site"}, {"www/", "www"}, {"www", "www"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remoteDir);
        SiteUpload u;
        ASSERT_TRUE(u.ready);
        ASSERT_TRUE(u.ftp.started());
        const CliRun made = u.import(c.remoteDir);
        ASSERT_EQ(made.status, 0) << made.out << made.err;

        const CliRun up = cli(u.box, "--yes upload site/site.prj" + u.ports);
        ASSERT_EQ(up.status, 0) << up.out << up.err;
        const std::map<std::string, std::string> site = TreeFiles(u.fixture);
        const std::string root = u.box.path("server/") + c.onServer;
        EXPECT_EQ(TreeFiles(root), site);
        EXPECT_EQ(TreeFiles(u.box.path("server/")).size(), site.size());  // nothing beside it, nothing nested
        EXPECT_TRUE(has(up.out, std::to_string(site.size()) + " files, ")) << up.out;

        std::vector<std::string> received = u.received();
        std::sort(received.begin(), received.end());
        std::vector<std::string> expected;
        for (const auto& [name, bytes] : site) expected.push_back(std::string(c.onServer) + "/" + name);
        EXPECT_EQ(received, expected);

        for (const char* dir : {"", "/img", "/img/photos", "/news", "/sub", "/sub/deep", "/docs"}) {
            struct stat st {};
            ASSERT_EQ(::stat((root + dir).c_str(), &st), 0) << dir;
            EXPECT_EQ(st.st_mode & 0777, 0751u) << dir;
        }
        struct stat page {};
        ASSERT_EQ(::stat((root + "/sub/deep/photo.jpeg").c_str(), &page), 0);
        EXPECT_EQ(page.st_mode & 0777, 0604u);

        // Sent once: nothing goes again.
        const CliRun again = cli(u.box, "upload site/site.prj" + u.ports);
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_TRUE(has(again.err, "Project is up to date; no files to send.")) << again.err;
        EXPECT_EQ(u.received().size(), site.size());
    }
}

// A project whose entries were named flat, by file name alone: two
// different index.html files would go to one place on the server, where
// the second would replace the first. The upload refuses, naming both,
// and sends nothing; the list says the same.
TEST(UploadSiteCli, TwoFilesForOneRemotePathAreRefused) {
    Sandbox box;
    makeProject(box);
    const std::string first = box.write("site/index.html", "<p>home</p>\n");
    const std::string second = box.write("site/news/index.html", "<p>news</p>\n");
    {
        CConfig config(box.dir());
        HeadlessUi ui(HeadlessAnswers::No);
        CDoc doc(config, ui);
        ASSERT_TRUE(doc.Open(box.path("site/site.prj")));
        for (const std::string& path : {first, second}) {
            CDocEntry e;
            e.kind = kKindDocument;
            e.level = 1;
            e.permissions = 644;
            EXPECT_TRUE(e.SetPath(path));
            EXPECT_TRUE(e.SetServerName("/www/index.html"));
            doc.Insert(-1, e);
        }
        ASSERT_TRUE(doc.Save());
    }
    EXPECT_TRUE(MakeDirectories(box.path("server/")));
    const std::string stored = box.path("stored.txt");
    PeerProcess ftp(
        {"/usr/bin/python3", PeerPath("ftp_server.py"), box.path("server/"), "webmaster", "s3cret", stored});
    ASSERT_TRUE(ftp.started());
    const std::string clash = "\"" + first + "\" and \"" + second +
        "\" would both be uploaded to 127.0.0.1//www/index.html; nothing was sent.";
    for (const char* command : {"--yes upload site/site.prj --list", "--yes upload site/site.prj"}) {
        SCOPED_TRACE(command);
        const CliRun r = cli(box, command + std::string(" --port ") + std::to_string(ftp.port()) + " --data-port 0");
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(has(r.out + r.err, clash)) << r.out << r.err;
        EXPECT_TRUE(has(r.err, "the upload was refused: 1 file goes to a remote path that another file goes to"))
            << r.err;
    }
    EXPECT_FALSE(FileExists(stored));
    EXPECT_TRUE(TreeFiles(box.path("server/")).empty());
}

}  // namespace

// The wait before each command comes from the configuration unless
// --drain-ms gives one; when the waits took most of the run, the summary
// says so and names the setting.
TEST(PublishCli, TheDrainOfTheConfigurationIsHonouredAndNamedWhenItDominates) {
    Sandbox box;
    makeProject(box);
    ASSERT_TRUE(MakeDirectories(box.path("server/www/")));
    PeerProcess ftp({"/usr/bin/python3", PeerPath("ftp_server.py"), box.path("server/"), "webmaster", "s3cret"});
    ASSERT_TRUE(ftp.started());
    const std::string ports = " --port " + std::to_string(ftp.port()) + " --data-port 0";
    const auto run = [&](const std::string& global, const std::string& args) {
        const std::string cmd = "cd '" + box.dir() + "' && " + std::string(SITELOOM_BINARY_DIR) +
            "/siteloom-cli --home '" + box.dir() + "' " + global + " " + args + " 2>&1";
        CliRun r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    };
    ASSERT_EQ(run("", "config set 045 700").status, 0);

    const auto slow = std::chrono::steady_clock::now();
    const CliRun waited = run("--yes", "upload site/site.prj" + ports);
    const auto slowTime = std::chrono::steady_clock::now() - slow;
    ASSERT_EQ(waited.status, 0) << waited.out;
    EXPECT_TRUE(has(waited.out, "\"Wait for the server to fall silent before each command\" (700 ms)")) << waited.out;
    EXPECT_TRUE(has(waited.out, "--drain-ms")) << waited.out;

    ASSERT_EQ(run("", "clear-record site/site.prj").status, 0);
    const auto quick = std::chrono::steady_clock::now();
    const CliRun fast = run("--yes --drain-ms 0", "upload site/site.prj" + ports);
    const auto quickTime = std::chrono::steady_clock::now() - quick;
    ASSERT_EQ(fast.status, 0) << fast.out;
    EXPECT_FALSE(has(fast.out, "fall silent")) << fast.out;
    EXPECT_LT(quickTime * 2, slowTime);
}

namespace {

// A project of many small pages, an FTP server that notes what it stores,
// and an upload run as a child process that the test can signal.
struct StoppedUpload {
    static constexpr int kPages = 600;
    Sandbox box;
    const std::string stored = box.path("stored.txt");
    const bool ready = makeSite();
    PeerProcess ftp{
        {"/usr/bin/python3", PeerPath("ftp_server.py"), box.path("server/"), "webmaster", "s3cret", stored}};

    bool makeSite() {
        for (int i = 0; i < kPages; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "site/p%03d.html", i);
            box.write(name, "<html><p>page " + std::to_string(i) + "</p></html>\n");
        }
        box.write("site/index.html", "<html><a href=\"p000.html\">first</a></html>\n");
        box.write("pw.txt", "s3cret\n");
        return MakeDirectories(box.path("server/")) &&
            cli(box,
                "import-dir site --project site/site.prj --name Bulk --remote-dir /www/"
                " --home-local index.html --home-remote index.html --ftp-host 127.0.0.1"
                " --ftp-user webmaster --ftp-password-file pw.txt --ftp-timeout 10")
                .status == 0;
    }
    std::size_t received() const {
        const std::string all = ReadWholeFile(stored);
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n'));
    }
    std::string uploadCommand() const {
        return "cd '" + box.dir() + "' && exec " + std::string(SITELOOM_BINARY_DIR) + "/siteloom-cli --home '" +
            box.dir() + "' --drain-ms 0 --yes upload site/site.prj --port " + std::to_string(ftp.port()) +
            " --data-port 0 >'" + box.path("out.txt") + "' 2>&1";
    }
    // Starts the upload, sends the signal once `after` files arrived, and
    // returns how the child ended (the waitpid status), or -1.
    int uploadStoppedBy(int sig, std::size_t after) const {
        const std::string command = uploadCommand();
        const pid_t child = ::fork();
        if (child < 0) return -1;
        if (child == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        while (received() < after && std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(child, &status, WNOHANG) == child) return status;  // ended before the signal
            ::usleep(1000);
        }
        ::kill(child, sig);
        if (::waitpid(child, &status, 0) != child) return -1;
        return status;
    }
};

}  // namespace

// Interrupted or killed part way, an upload has lost at most the file in
// flight: the next run sends only what had not arrived. Interrupted, it
// stops as a Cancel does, with the record written and no copies left.
TEST(UploadSiteCli, AnUploadStoppedPartWaySendsOnlyTheRestNextTime) {
    for (int sig : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sig);
        StoppedUpload u;
        ASSERT_TRUE(u.ready);
        ASSERT_TRUE(u.ftp.started());
        const int status = u.uploadStoppedBy(sig, 100);
        const std::size_t first = u.received();
        ASSERT_LT(first, static_cast<std::size_t>(StoppedUpload::kPages)) << "the upload ended before the signal";
        const std::string site = u.box.path("site/");
        if (sig == SIGKILL) {
            ASSERT_TRUE(WIFSIGNALED(status));
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 2);
            EXPECT_TRUE(has(ReadWholeFile(u.box.path("out.txt")),
                            "the upload was cancelled; the files sent so far are recorded"));
            EXPECT_FALSE(FileExists(site + "korbinet.xfr"));
            EXPECT_FALSE(FileExists(site + "korbinet.upj"));
            // The record holds every file that arrived, but perhaps the last.
            UploadRecordList records;
            ASSERT_TRUE(ReadUploadRecordFile(site + "korbinet.upl", records));
            EXPECT_GE(records.size() + 1, first);
        }
        const CliRun again =
            cli(u.box, "--yes upload site/site.prj --port " + std::to_string(u.ftp.port()) + " --data-port 0");
        ASSERT_EQ(again.status, 0) << again.out << again.err;
        const std::size_t total = u.received();
        const std::size_t all = StoppedUpload::kPages + 1;
        EXPECT_GE(total, all);
        EXPECT_LE(total, all + 1) << "sent again: " << total - all;  // at most the file in flight
        EXPECT_EQ(TreeFiles(u.box.path("server/www")).size(), all);
        EXPECT_FALSE(FileExists(site + "korbinet.upj"));
    }
}

// upload --delete: the list names what would go away and sends nothing; the
// run deletes the file the project sent and dropped, and leaves the one it
// never sent. Not with --file.
TEST(PublishCli, UploadDeleteRemovesOnlyWhatTheProjectSentAndDropped) {
    Sandbox box;
    makeProject(box);
    ASSERT_TRUE(MakeDirectories(box.path("server/")));
    PeerProcess ftp({"/usr/bin/python3", PeerPath("ftp_server.py"), box.path("server/"), "webmaster", "s3cret"});
    ASSERT_TRUE(ftp.started());
    const std::string ports = " --port " + std::to_string(ftp.port()) + " --data-port 0";
    ASSERT_EQ(cli(box, "--yes upload site/site.prj" + ports).status, 0);
    // A page the project sent once and has since dropped, and one it never sent.
    box.write("server/www/old.htm", "sent once");
    box.write("server/www/theirs.htm", "not the project's");
    const std::string record = box.path("site/korbinet.upl");
    ASSERT_TRUE(WriteWholeFile(record,
                               ReadWholeFile(record) + "127.0.0.1," + box.path("site/old.htm") +
                                   ",/www/old.htm,1,Thu Jan  1 00:00:01 1970\n\r"));

    const CliRun list = cli(box, "upload site/site.prj --list --delete");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(
        has(list.out,
            "delete 127.0.0.1//www/old.htm (sent from " + box.path("site/old.htm") + ", no longer in the project)"))
        << list.out;
    EXPECT_TRUE(has(list.out, "1 files to delete")) << list.out;
    EXPECT_FALSE(has(list.out, "theirs.htm"));
    EXPECT_TRUE(FileExists(box.path("server/www/old.htm")));

    EXPECT_EQ(cli(box, "upload site/site.prj --delete --file site/index.htm" + ports).status, 2);
    EXPECT_TRUE(FileExists(box.path("server/www/old.htm")));

    const CliRun run = cli(box, "upload site/site.prj --delete" + ports);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "1 files deleted")) << run.out;
    EXPECT_FALSE(FileExists(box.path("server/www/old.htm")));
    EXPECT_EQ(ReadWholeFile(box.path("server/www/theirs.htm")), "not the project's");
    EXPECT_FALSE(has(ReadWholeFile(record), "old.htm"));
}
