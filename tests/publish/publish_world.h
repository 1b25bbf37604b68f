// The world of the publishing tests: a sandbox with a project directory and
// a server directory, the scripted UI, the log, a project model and a short
// drain with system-chosen data ports.
#pragma once

#include "base/cancel.h"
#include "app/cconfig.h"
#include "base/paths.h"
#include "net/net_settings.h"
#include "net/net_support.h"
#include "project/cdoc.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <utime.h>

namespace sl::test {

// Fixture that gives each test a fresh sandbox and an empty document, then lets it build a project
// step by step. SetUp creates the directories and the document; a test then calls NewProject,
// AddTarget for further targets, and AddFile, which writes a file to disk and inserts the matching
// entry. Drain time, first data port and the cancel request are set through free functions outside
// the fixture, so TearDown sets them again for whatever runs next.
struct PublishWorld : ::testing::Test {
    Sandbox box;
    FakeUi ui;
    // Must stay below box and ui: members are initialised in declaration order, and log is built
    // from both.
    LogCapture log{box, ui};
    std::unique_ptr<CConfig> config = std::make_unique<CConfig>(box.dir());
    std::unique_ptr<CDoc> doc;
    std::string site = box.path("site/");  // the project directory
    std::string server = box.path("server/");  // what the FTP server serves

    void SetUp() override {
        SetDrainMilliseconds(30);
        SetFirstDataPort(0);
        ClearCancelRequest();
        EXPECT_TRUE(MakeDirectories(site));
        EXPECT_TRUE(MakeDirectories(server));
        doc = std::make_unique<CDoc>(*config, ui);
        doc->Create();
    }
    void TearDown() override {
        // The captured log is printed only for a failed test.
        if (HasFailure())
            for (const std::string& line : log.Lines()) std::fprintf(stderr, "  log: %s\n", line.c_str());
        doc.reset();
        ClearCancelRequest();
        SetDrainMilliseconds(1000);
        SetFirstDataPort(1025);
    }

    static Target MakeTarget(const std::string& name, const std::string& remoteDir) {
        Target t;
        t.name = name;
        t.homePageLocal = "index.htm";
        t.homePageRemote = "index.html";
        t.remoteDir = remoteDir;
        t.ftp.host = "127.0.0.1";
        t.ftp.user = "webmaster";
        t.ftp.password = "s3cret";
        t.ftp.timeout = 10;
        t.telnet.host = "127.0.0.1";
        t.telnet.timeout = 10;
        t.upload.permMethod = 0;
        return t;
    }
    // A new project in `site` whose first target is `first`.
    void NewProject(const Target& first) {
        ProjectSettings s;
        s.name = "Site";
        s.path = site + "site.prj";
        s.target = first;
        doc->NewProject(s);
    }
    // Returns the index AddFile expects as its target. The project's first target is 0, so the
    // first call after NewProject gives 1.
    int AddTarget(const Target& t) {
        ProjectSettings s;
        s.name = t.name;
        s.target = t;
        doc->NewTarget(s);
        return doc->TargetCount() - 1;
    }
    // Writes a file of the project and lists it under its target.
    std::string AddFile(int target, int kind, const std::string& name, const std::string& contents,
                        const std::string& serverName, int permissions = 644, const std::string& publishName = "") {
        // The sandbox-relative "site/" has to name the same directory as the site member, because
        // tests compare the returned path with site + name.
        std::string path = box.write("site/" + name, contents);
        CDocEntry e;
        e.target = static_cast<std::int16_t>(target);
        e.kind = static_cast<std::uint8_t>(kind);
        e.level = 1;
        EXPECT_TRUE(e.SetPath(path));
        EXPECT_TRUE(e.SetName(name));
        EXPECT_TRUE(e.SetServerName(serverName));
        EXPECT_TRUE(e.SetPublishName(publishName));
        // Octal digits written as a decimal number: 640 here is checked as mode 0640 on the
        // server.
        e.permissions = static_cast<std::int16_t>(permissions);
        e.size = static_cast<std::uint32_t>(contents.size());
        EXPECT_GE(doc->Insert(-1, e), 0);
        return path;
    }
    // Finds the first entry with this path, skipping empty slots, or null. The const is cast away
    // so that tests can edit the entry in place.
    CDocEntry* EntryOf(const std::string& path) {
        for (int i = 0; i < doc->SlotCount(); ++i)
            if (doc->Slot(i) && doc->Slot(i)->path() == path) return const_cast<CDocEntry*>(doc->Slot(i));
        return nullptr;
    }
    static void SetTime(const std::string& path, std::time_t t) {
        utimbuf times{t, t};
        ::utime(path.c_str(), &times);
    }
    static int ModeOf(const std::string& path) {
        struct stat st {};
        // -1 can't be mistaken for a mode, since the mask below leaves 0 to 0777.
        if (::stat(path.c_str(), &st) != 0) return -1;
        return static_cast<int>(st.st_mode & 0777);
    }
    std::size_t CountMatching(const std::string& fragment) const { return log.Matching(fragment).size(); }
};

}  // namespace sl::test
