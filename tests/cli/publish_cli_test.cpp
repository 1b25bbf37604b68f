// siteloom-cli upload, publish, preview, record-all and clear-record on a
// project made here, against a real FTP server on loopback.
#include "app/cconfig.h"
#include "base/clog.h"
#include "base/headless_ui.h"
#include "base/paths.h"
#include "net/net_support.cpp"  // the loopback servers of the network tests
#include "project/cdoc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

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
void makeProject(const Sandbox& box) {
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
        doc.NewProject(s);
        for (const char* name : {"index.htm", "logo.png"}) {
            CDocEntry e;
            e.kind = name[0] == 'i' ? kKindDocument : kKindImage;
            e.level = 1;
            e.permissions = 644;
            e.SetPath(box.write(std::string("site/") + name, name[0] == 'i' ? "<p><#DATE></p>\n" : "PNG\x01"));
            e.SetServerName(std::string("/www/") + name);
            e.SetPublishName(box.path("pub/") + name);
            doc.Insert(-1, e);
        }
        doc.Save();
    }
    InstallLog(nullptr);
}

}  // namespace

TEST(PublishCli, UploadListPublishPreviewAndTheRecord) {
    Sandbox box;
    makeProject(box);
    MakeDirectories(box.path("server/"));

    CliRun list = cli(box, "upload site/site.prj --list");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(has(list.out, box.path("site/logo.png") + " -> 127.0.0.1//www/logo.png: 4 bytes")) << list.out;
    EXPECT_TRUE(has(list.out, "2 files, 19 bytes to send")) << list.out;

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
    EXPECT_TRUE(has(up.out, "files 2 of 2, bytes 19 of 19 (100%)")) << up.out;
    EXPECT_TRUE(has(up.out, "bits/s, time remaining")) << up.out;
    EXPECT_EQ(ReadWholeFile(box.path("server/www/logo.png")), "PNG\x01");
    EXPECT_FALSE(has(ReadWholeFile(box.path("server/www/index.htm")), "<#DATE>"));
    EXPECT_FALSE(has(ReadWholeFile(box.path("korbinet.log")), "s3cret"));

    CliRun again = cli(box, "upload site/site.prj" + ports);
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(has(again.err, "Project is up to date; no files to send.")) << again.err;

    EXPECT_EQ(cli(box, "clear-record site/site.prj").status, 0);
    EXPECT_TRUE(has(cli(box, "upload site/site.prj --list").out, "2 files, 19 bytes to send"));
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
