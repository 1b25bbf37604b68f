// A project over a copy of a fixture site in the test's own directory.
#pragma once

#include "base/paths.h"
#include "platform/dir_list.h"
#include "project/cdoc.h"
#include "project_fixture.h"

#include <gtest/gtest.h>
#include <utime.h>

namespace sl::test {

inline std::string SiteFixture(const std::string& name) {
    return std::string(SITELOOM_FIXTURES) + "/sites/" + name + "/";
}

inline void SetFileTime(const std::string& path, std::time_t t) {
    utimbuf b{t, t};
    ::utime(path.c_str(), &b);
}

// Copies the fixture's tree (both directories given with their "/"); every
// file starts an hour old, so a later change is visible.
inline void CopyFixtureTree(const std::string& from, const std::string& to) {
    EXPECT_TRUE(MakeDirectories(to));
    DIR* d = ::opendir(from.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (DirectoryExists(from + n)) {
            CopyFixtureTree(from + n + "/", to + n + "/");
            continue;
        }
        WriteWholeFile(to + n, ReadWholeFile(from + n));
        SetFileTime(to + n, std::time(nullptr) - 3600);
    }
    ::closedir(d);
}

struct SiteWorld : ProjectWorld {
    std::string site;  // the project directory, with its "/"

    explicit SiteWorld(const std::string& fixture = "deps", const std::string& cgi = "") {
        site = box.path("site/");
        CopyFixtureTree(SiteFixture(fixture), site);
        doc->NewProject(ProjectRecord("Site", site + "site.prj", NamedTarget("Main", cgi)));
        doc->SetCopyPolicy(kCopyNever);
        config->values().autoThumbnails = 0;
    }
    std::string Log() const { return ReadWholeFile(box.path("korbinet.log")); }
    // The order positions' entries of a kind, as "path|name|level|mode".
    std::vector<const CDocEntry*> Listed(int kind) const {
        std::vector<const CDocEntry*> out;
        for (int p = 0; p < doc->OrderLength(); ++p)
            if (doc->EntryAt(p)->kind == kind) out.push_back(doc->EntryAt(p));
        return out;
    }
    int SlotOf(const std::string& path, int kind) const {
        for (int i = 0; i < doc->SlotCount(); ++i)
            if (!doc->Slot(i)->freeSlot && doc->Slot(i)->path() == path && doc->Slot(i)->kind == kind) return i;
        return -1;
    }
};

}  // namespace sl::test
