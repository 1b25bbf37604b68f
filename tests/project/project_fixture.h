// A project model wired to a private program directory, a scripted UI and
// a log whose message boxes the UI records; the clock is in the test's hand.
#pragma once

#include "app/cconfig.h"
#include "base/clog.h"
#include "project/cdoc.h"
#include "support/fake_ui.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <memory>

namespace sl::test {

constexpr std::time_t kFixtureTime = 1000000000;  // the clock of the golden files

inline std::string ProjectFixture(const std::string& name) {
    return std::string(SITELOOM_FIXTURES) + "/project/" + name;
}

// Members are constructed in the order written: the sandbox comes first because the configuration
// and the log take their paths from it, and the document comes after everything it uses.
struct ProjectWorld {
    Sandbox box;
    FakeUi ui;
    std::unique_ptr<CConfig> config = std::make_unique<CConfig>(box.dir());
    CLog log{"Quillmore Siteloom", box.path("korbinet.log")};
    std::time_t clock = kFixtureTime;
    std::unique_ptr<CDoc> doc;

    // The log is installed before the document is created, so messages from its creation already
    // reach the scripted UI.
    ProjectWorld() {
        log.SetUi(&ui);
        InstallLog(&log);
        doc = NewDoc();
    }
    // The document goes while its log is still installed. The global pointer is then cleared
    // before the log member itself is destroyed.
    ~ProjectWorld() {
        doc.reset();
        InstallLog(nullptr);
    }
    std::unique_ptr<CDoc> NewDoc() {
        auto d = std::make_unique<CDoc>(*config, ui);
        // The lambda reads the member on each call, so changing "clock" moves the time for
        // existing documents too. It holds this, so a document must not outlive its world.
        d->SetClock([this] { return clock; });
        d->Create();
        return d;
    }
    std::string LastMessage() const { return ui.messages.empty() ? std::string() : ui.messages.back().text; }
};

inline Target NamedTarget(const std::string& name, const std::string& cgi = "") {
    Target t;
    t.name = name;
    t.homePageLocal = "index.htm";
    t.homePageRemote = "index.html";
    t.remoteDir = "/www/";
    t.publishDir = "/srv/publish/";
    t.cgiDir = cgi;
    t.siteUrl = "http://www.example.org/";
    return t;
}

inline ProjectSettings ProjectRecord(const std::string& name, const std::string& path, const Target& target) {
    ProjectSettings s;
    s.name = name;
    s.path = path;
    s.target = target;
    return s;
}

// The casts wrap silently: a level of 256 would become 0. A text that is refused fails the test,
// but the entry is still returned.
inline CDocEntry MakeEntry(int target, int kind, int level, const std::string& path, const std::string& name = "",
                           const std::string& server = "", std::uint32_t size = 0) {
    CDocEntry e;
    e.target = static_cast<std::int16_t>(target);
    e.kind = static_cast<std::uint8_t>(kind);
    e.level = static_cast<std::uint8_t>(level);
    EXPECT_TRUE(e.SetPath(path));
    EXPECT_TRUE(e.SetName(name));
    EXPECT_TRUE(e.SetServerName(server));
    e.size = size;
    e.fileTime = static_cast<std::uint32_t>(kFixtureTime);
    return e;
}

}  // namespace sl::test
