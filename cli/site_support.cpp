#include "cli/site_support.h"

#include "base/clog.h"
#include "base/log_reader.h"
#include "base/paths.h"
#include "app/registry.h"
#include "cli/cli.h"
#include "cli/file_checks.h"
#include "project/cdoc.h"
#include "project/project_lock.h"

#include <algorithm>
#include <cstdio>

namespace sl::cli {

namespace {
bool g_changesAllowed = true;
// Held until the process ends, so the final save happens under it too.
ProjectLock& cliProjectLock() {
    static ProjectLock lock;
    return lock;
}
}  // namespace

void SetCliProjectChanges(bool allowed) { g_changesAllowed = allowed; }

bool LockCliProject(const std::string& path) {
    const std::string absolute = AbsolutePath(path);
    switch (cliProjectLock().Acquire(absolute, kProjectLockWaitMilliseconds)) {
        case ProjectLockResult::Held:
        case ProjectLockResult::Unneeded: return true;
        case ProjectLockResult::Busy:
            Fail("the project " + absolute + " is being changed by another program (" + cliProjectLock().lockPath() +
                 " is locked); try again when it is done");
            return false;
        case ProjectLockResult::Failed:
            Fail("cannot lock the project " + absolute + " for changes (" + cliProjectLock().lockPath() +
                 " cannot be opened)");
            return false;
    }
    return false;
}

CDoc* OpenCliProject(const std::string& path) {
    CDoc* doc = App().project;
    if (!doc) {
        Fail("no project model");
        return nullptr;
    }
    if (!RegularOrMissing(path)) return nullptr;
    const std::string absolute = AbsolutePath(path);
    if (g_changesAllowed && !LockCliProject(absolute)) return nullptr;
    if (!doc->Open(absolute)) {
        Fail("cannot open the project \"" + path + "\"");
        return nullptr;
    }
    return doc;
}

void CloseCliProjectUnsaved() {
    if (App().project) App().project->Create();
}

bool NotAProjectFile(const CDoc& doc, const std::string& out) {
    if (!DistinctFiles(doc.FilePath(), out)) return false;
    for (int i = 0; i < doc.SlotCount(); ++i) {
        const CDocEntry* e = doc.Slot(i);
        if (!e || e->freeSlot || e->kind == kKindTarget || e->kind == kKindFolder || e->kind == kKindUrl) continue;
        // A page the program generated is its output, not a source: it may be made again.
        if (e->kind == kKindDocument && e->visited) continue;
        if (!DistinctFiles(e->path(), out)) return false;
    }
    return true;
}

int LoggedErrorCount() {
    const std::vector<std::string>& lines = Log().problems();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] == '1'; }));
}

// Taken from the log in memory, not read back from its file: the problems
// are shown also when the program directory cannot be written.
int PrintLoggedProblems(std::FILE* to) {
    int n = 0;
    for (const std::string& line : Log().problems()) {
        const LogEntry e = ParseLogLine(line);
        if (e.kind != 1 && e.kind != 2) continue;
        std::fprintf(to, "%s\n", e.text.c_str());
        ++n;
    }
    return n;
}

}  // namespace sl::cli
