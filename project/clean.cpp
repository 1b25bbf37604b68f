#include "project/clean.h"

#include "base/clog.h"
#include "base/paths.h"
#include "base/status_win.h"
#include "base/ui_services.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <unistd.h>
#include <unordered_set>

namespace sl {

std::vector<std::string> CleanCandidates(const CDoc& doc) {
    std::vector<std::string> out;
    const std::string dir = doc.ProjectDirectory();
    if (dir.empty()) return out;
    std::unordered_set<std::string> used;
    for (int i = 0; i < doc.SlotCount(); ++i) {
        const CDocEntry* e = doc.Slot(i);
        if (!e->freeSlot && !e->path().empty()) used.insert(AsciiLowerCopy(NormalisePath(e->path())));
    }
    used.insert(AsciiLowerCopy(NormalisePath(doc.FilePath())));
    // The project's ".bak" copy is its safety net, not an unused file.
    if (!doc.FilePath().empty()) used.insert(AsciiLowerCopy(NormalisePath(BackupPathOf(doc.FilePath()))));
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) return out;
    while (dirent* ent = ::readdir(d.get())) {
        const std::string name = ent->d_name;
        if (!IsPlainFileName(name) || !FileExists(dir + name)) continue;
        if (EqualsNoCase(name, "korbinet.upl") || EqualsNoCase(name, "korbinet.thm")) continue;
        if (used.count(AsciiLowerCopy(dir + name))) continue;
        out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

int DeleteCleanedFiles(CDoc& doc, const std::vector<std::string>& names, bool backup) {
    const std::string dir = doc.ProjectDirectory();
    const std::vector<std::string> candidates = CleanCandidates(doc);
    const std::unordered_set<std::string> allowed(candidates.begin(), candidates.end());
    CStatusWin status(doc.ui());
    status.SetLine1("Cleaning project directory");
    status.SetLine2("Reading file");
    const std::string backupDir = dir + "cleaned/";
    if (backup && !MakeDirectories(backupDir)) {
        Log().Report(kLogError | kLogBox, "File: %s %s", backupDir.c_str(), "Unable to create file");
        return 0;
    }
    long done = 0;
    for (const std::string& name : names) {
        status.SetProgress(++done, static_cast<long>(names.size()));
        // Only what the list offered is deleted, whatever the dialog returned.
        if (!allowed.count(name)) continue;
        status.SetTitle(name);
        const std::string path = dir + name;
        if (backup && !CopyFile(path, backupDir + name)) {
            Log().Report(kLogError | kLogBox, "File: %s %s", path.c_str(), "Unable to copy file");
            return 0;
        }
        if (::unlink(path.c_str()) != 0) Log().Report(kLogWarning, "File: %s %s", path.c_str(), "Unable to delete file");
    }
    return 1;
}

int CleanProjectDirectory(CDoc& doc) {
    std::vector<std::string> files = CleanCandidates(doc);
    bool backup = false;
    if (!doc.ui().ChooseFilesToClean(files, backup)) return 0;
    return DeleteCleanedFiles(doc, files, backup);
}

}  // namespace sl
