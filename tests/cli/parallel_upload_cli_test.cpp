// siteloom-cli upload over several FTP connections at once, against a real
// FTP server on loopback: every file arrives once and whole, the record and
// the log stay whole, a Ctrl-C stops every connection with the record
// written, and a refused file is a failed file.
#include "app/cconfig.h"
#include "base/clog.h"
#include "base/headless_ui.h"
#include "base/paths.h"
#include "net/net_support.h"
#include "project/cdoc.h"
#include "publish/upload_record.h"
#include "support/cli_runner.h"
#include "support/site_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace sl;
using namespace sl::test;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> linesOf(const std::string& all) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(all.substr(at, end - at));
    return lines;
}

// A site in folders of several levels (pages and binary pictures of
// different sizes), made a project by import-dir, and an FTP server that
// notes every file it stores and every command it is sent.
struct ParallelSite {
    static constexpr int kFolders = 6, kPages = 20;
    Sandbox box;
    const std::string stored = box.path("stored.txt");
    const std::string commands = box.path("commands.txt");
    const bool ready = makeSite();
    PeerProcess ftp{{"/usr/bin/python3", PeerPath("ftp_server.py"), "--command-log", commands, box.path("server/"),
                     "webmaster", "s3cret", stored}};

    bool makeSite() {
        box.write("site/index.html", "<html><a href=\"f0/p00.html\">first</a></html>\n");
        for (int f = 0; f < kFolders; ++f) {
            const std::string folder = "site/f" + std::to_string(f) + (f % 2 ? "/deep/" : "/");
            for (int p = 0; p < kPages; ++p) {
                char name[16];
                std::snprintf(name, sizeof name, "p%02d.html", p);
                const std::string picture = p == 0 ? "<img src=\"pic.png\">" : "";
                box.write(folder + name,
                          "<html><p>page " + std::to_string(f * 100 + p) + "</p>" + picture + "</html>\n");
            }
            std::string picture(static_cast<std::size_t>(3000 + f * 7919), '\0');
            for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>((i * 131 + f) & 0xff);
            box.write(folder + "pic.png", picture);
        }
        box.write("pw.txt", "s3cret\n");
        return MakeDirectories(box.path("server/")) &&
            RunCliApart(box.dir(),
                        "--drain-ms 0 import-dir site --project site/site.prj --name Par --remote-dir /www/"
                        " --home-local index.html --home-remote index.html --ftp-host 127.0.0.1"
                        " --ftp-user webmaster --ftp-password-file pw.txt --ftp-timeout 10",
                        box.dir())
                .status == 0;
    }
    std::size_t siteFiles() const { return 1 + kFolders * (kPages + 1); }
    std::string upload(int connections) const {
        return "--drain-ms 0 --yes upload site/site.prj --port " + std::to_string(ftp.port()) +
            " --data-port 0 --connections " + std::to_string(connections);
    }
    std::vector<std::string> received() const { return linesOf(ReadWholeFile(stored)); }
    long logOns() const {
        const std::vector<std::string> lines = linesOf(ReadWholeFile(commands));
        return std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l == "USER webmaster"; });
    }
    // The site as the server should hold it: every file but the project's own.
    std::map<std::string, std::string> expected() const {
        std::map<std::string, std::string> files = TreeFiles(box.path("site"));
        for (auto it = files.begin(); it != files.end();)
            it = it->first.rfind("site.", 0) == 0 || it->first.rfind("korbinet", 0) == 0 ? files.erase(it) : ++it;
        return files;
    }
};

}  // namespace

// Four connections: the server's tree is the site's, byte for byte; the
// server stored each file once; every file is recorded once; each of the
// four senders logged on (besides the session that made the directories);
// every line of the log is one whole line.
TEST(ParallelUploadCli, FourConnectionsSendEveryFileOnceAndWhole) {
    ParallelSite s;
    ASSERT_TRUE(s.ready);
    ASSERT_TRUE(s.ftp.started());
    const CliResult up = RunCliApart(s.box.dir(), s.upload(4), s.box.dir());
    ASSERT_EQ(up.status, 0) << up.out << up.err;
    const std::map<std::string, std::string> site = s.expected();
    ASSERT_EQ(site.size(), s.siteFiles());
    EXPECT_EQ(TreeFiles(s.box.path("server/www")), site);

    std::vector<std::string> received = s.received();
    std::sort(received.begin(), received.end());
    std::vector<std::string> names;
    for (const auto& [name, bytes] : site) names.push_back("www/" + name);
    EXPECT_EQ(received, names);  // each once
    EXPECT_EQ(s.logOns(), 5);

    UploadRecordList records;
    ASSERT_TRUE(ReadUploadRecordFile(s.box.path("site/korbinet.upl"), records));
    std::set<std::string> recorded;
    for (const UploadRecord& r : records.records()) EXPECT_TRUE(recorded.insert(r.remotePath).second) << r.remotePath;
    EXPECT_EQ(recorded.size(), site.size());
    EXPECT_FALSE(FileExists(s.box.path("site/korbinet.upj")));

    const std::regex whole(R"(^\d{1,2} \d\d-\d\d-\d\d [ \d]\d:\d\d:\d\d[ap] [^\r]*\r$)");
    const std::vector<std::string> log = linesOf(ReadWholeFile(s.box.path("korbinet.log")));
    ASSERT_GT(log.size(), site.size());
    for (const std::string& line : log) EXPECT_TRUE(std::regex_match(line, whole)) << line;

    const CliResult again = RunCliApart(s.box.dir(), s.upload(4), s.box.dir());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(has(again.err, "Project is up to date; no files to send.")) << again.err;
    EXPECT_EQ(s.received().size(), site.size());
}

// One connection stays as it always was: one log-on, one file after the other.
TEST(ParallelUploadCli, OneConnectionLogsOnOnce) {
    ParallelSite s;
    ASSERT_TRUE(s.ready);
    ASSERT_TRUE(s.ftp.started());
    const CliResult up = RunCliApart(s.box.dir(), s.upload(1), s.box.dir());
    ASSERT_EQ(up.status, 0) << up.out << up.err;
    EXPECT_EQ(TreeFiles(s.box.path("server/www")), s.expected());
    EXPECT_EQ(s.logOns(), 1);
    EXPECT_EQ(s.received().size(), s.siteFiles());
}

// The connections come from the configuration unless the option gives them;
// out of range is refused before anything is sent.
TEST(ParallelUploadCli, TheConfigurationGivesTheConnectionsAndTheOptionOverrides) {
    ParallelSite s;
    ASSERT_TRUE(s.ready);
    ASSERT_TRUE(s.ftp.started());
    for (const char* wrong : {"0", "9", "x"}) {
        const CliResult refused =
            RunCliApart(s.box.dir(), "--yes upload site/site.prj --connections " + std::string(wrong), s.box.dir());
        EXPECT_EQ(refused.status, 2) << wrong;
    }
    EXPECT_FALSE(FileExists(s.stored));
    ASSERT_EQ(RunCliApart(s.box.dir(), "config set 047 3").status, 0);
    const std::string run =
        "--drain-ms 0 --yes upload site/site.prj --port " + std::to_string(s.ftp.port()) + " --data-port 0";
    const CliResult up = RunCliApart(s.box.dir(), run, s.box.dir());
    ASSERT_EQ(up.status, 0) << up.err;
    EXPECT_EQ(s.logOns(), 4);
    EXPECT_EQ(TreeFiles(s.box.path("server/www")), s.expected());
}

namespace {

// Starts the upload as a child, interrupts it once `after` files arrived,
// and returns the waitpid status, or -1.
int interruptedUpload(const ParallelSite& s, const std::string& args, std::size_t after) {
    const std::string command = "cd '" + s.box.dir() + "' && exec " + std::string(SITELOOM_BINARY_DIR) +
        "/siteloom-cli --home '" + s.box.dir() + "' " + args + " >'" + s.box.path("out.txt") + "' 2>&1";
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (s.received().size() < after && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(child, &status, WNOHANG) == child) return status;
        ::usleep(500);
    }
    ::kill(child, SIGINT);
    if (::waitpid(child, &status, 0) != child) return -1;
    return status;
}

}  // namespace

// Ctrl-C in the middle of a four-connection upload: every sender stops,
// the record holds what arrived (but the files in flight), no copy or
// journal is left, and the next run sends only what is missing.
TEST(ParallelUploadCli, AnInterruptStopsEveryConnectionAndTheRerunSendsTheRest) {
    ParallelSite s;
    ASSERT_TRUE(s.ready);
    ASSERT_TRUE(s.ftp.started());
    const int status = interruptedUpload(s, s.upload(4), 30);
    const std::size_t first = s.received().size();
    ASSERT_LT(first, s.siteFiles()) << "the upload ended before the interrupt";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_TRUE(
        has(ReadWholeFile(s.box.path("out.txt")), "the upload was cancelled; the files sent so far are recorded"));
    const std::string site = s.box.path("site/");
    for (const char* copy : {"korbinet.xfr", "korbinet1.xfr", "korbinet2.xfr", "korbinet3.xfr", "korbinet.upj"})
        EXPECT_FALSE(FileExists(site + copy)) << copy;
    UploadRecordList records;
    ASSERT_TRUE(ReadUploadRecordFile(site + "korbinet.upl", records));
    EXPECT_LE(records.size(), first);
    EXPECT_GE(records.size() + 4, first);  // at most one file in flight on each connection

    const CliResult again = RunCliApart(s.box.dir(), s.upload(4), s.box.dir());
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    const std::size_t total = s.received().size();
    EXPECT_GE(total, s.siteFiles());
    EXPECT_LE(total, s.siteFiles() + 4) << "sent again: " << total - s.siteFiles();
    EXPECT_EQ(TreeFiles(s.box.path("server/www")), s.expected());
}

namespace {

// A project "site/site.prj" of `pages` pages in /www/ whose target goes on
// after a failed transfer.
void makeGoingOnProject(const Sandbox& box, int pages) {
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
        t.ftp.host = "127.0.0.1";
        t.ftp.user = "webmaster";
        t.ftp.password = "s3cret";
        t.ftp.timeout = 10;
        t.upload.stopOnTransferError = 0;
        doc.NewProject(s);
        for (int i = 0; i < pages; ++i) {
            const std::string name = "p" + std::to_string(i) + ".htm";
            CDocEntry e;
            e.kind = kKindDocument;
            e.level = 1;
            e.permissions = 644;
            EXPECT_TRUE(e.SetPath(box.write("site/" + name, "<p>" + name + "</p>\n")));
            EXPECT_TRUE(e.SetServerName("/www/" + name));
            EXPECT_GE(doc.Insert(-1, e), 0);
        }
        EXPECT_TRUE(doc.Save());
    }
    InstallLog(nullptr);
}

}  // namespace

// A file the server refuses (550: a directory holds its name) while four
// connections send: it is a failed file, every other file arrives, the
// run exits 1, and the refused file is not recorded.
TEST(ParallelUploadCli, ARefusedFileIsCountedAsFailed) {
    Sandbox box;
    makeGoingOnProject(box, 12);
    ASSERT_TRUE(MakeDirectories(box.path("server/www/p5.htm/")));
    PeerProcess ftp({"/usr/bin/python3", PeerPath("ftp_server.py"), box.path("server/"), "webmaster", "s3cret"});
    ASSERT_TRUE(ftp.started());
    const CliResult up = RunCliApart(
        box.dir(),
        "--drain-ms 0 upload site/site.prj --port " + std::to_string(ftp.port()) + " --data-port 0 --connections 4",
        box.dir());
    EXPECT_EQ(up.status, 1) << up.err;
    EXPECT_TRUE(has(up.err, "1 of 12 files could not be sent")) << up.err;
    for (int i = 0; i < 12; ++i) {
        if (i == 5) continue;
        const std::string name = "p" + std::to_string(i) + ".htm";
        EXPECT_EQ(ReadWholeFile(box.path("server/www/" + name)), "<p>" + name + "</p>\n") << name;
    }
    const std::string record = ReadWholeFile(box.path("site/korbinet.upl"));
    EXPECT_FALSE(has(record, "p5.htm"));
    EXPECT_TRUE(has(record, "p11.htm"));
}

// With any free port for data, each connection listens on one port for all
// of its files: the server is sent one PORT address per connection, and
// every file still arrives whole.
TEST(UploadPortsCli, EachConnectionListensOnOnePortForAllItsFiles) {
    for (int connections : {1, 4}) {
        SCOPED_TRACE(connections);
        ParallelSite s;
        ASSERT_TRUE(s.ready);
        ASSERT_TRUE(s.ftp.started());
        const CliResult up = RunCliApart(s.box.dir(), s.upload(connections), s.box.dir());
        ASSERT_EQ(up.status, 0) << up.err;
        EXPECT_EQ(TreeFiles(s.box.path("server/www")), s.expected());
        std::set<std::string> ports;
        long portCommands = 0;
        for (const std::string& line : linesOf(ReadWholeFile(s.commands)))
            if (line.rfind("PORT ", 0) == 0 || line.rfind("EPRT ", 0) == 0) {
                ports.insert(line);
                ++portCommands;
            }
        EXPECT_EQ(portCommands, static_cast<long>(s.siteFiles()));
        EXPECT_EQ(ports.size(), static_cast<std::size_t>(connections));
    }
}
