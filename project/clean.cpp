#include "project/clean.h"

#include "project/project_lock.h"

#include "base/clog.h"
#include "base/paths.h"
#include "base/status_win.h"
#include "base/ui_services.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"

#include <algorithm>
#include "platform/dir_list.h"
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace sl {

namespace {

// The program's own files ("korbinet.upl", "korbinet.thm", the expanded
// page copy and the rest) and its configuration belong to no project.
bool isProgramFile(const std::string& name) {
    return StartsWithNoCase(name, "korbinet.") || EqualsNoCase(name, "siteloom.cfg");
}

// Compared by real path (links and ".." resolved), ASCII case ignored, so a
// project opened through a linked folder still knows its own files.
// A file is known by the exact bytes of its real path: A.htm and a.htm are two files.
std::string usedKey(const std::string& path) { return RealPath(path); }

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> CleanCandidates(const CDoc& doc) {
    std::vector<std::string> out;
    const std::string dir = doc.ProjectDirectory();
    if (dir.empty()) return out;
    const std::string realDir = DirectoryEnding(RealPath(dir));
    std::unordered_set<std::string> used;
    for (int i = 0; i < doc.SlotCount(); ++i) {
        const CDocEntry* e = doc.Slot(i);
        if (!e->freeSlot && !e->path().empty()) used.insert(usedKey(e->path()));
    }
    used.insert(usedKey(doc.FilePath()));
    // The project's ".bak" copy is its safety net, not an unused file.
    if (!doc.FilePath().empty()) used.insert(usedKey(BackupPathOf(doc.FilePath())));
    // So is the lock file that keeps two programs from changing it at once.
    if (!doc.FilePath().empty()) used.insert(usedKey(LockPathOf(doc.FilePath())));
    DirList list(dir);
    for (const DirEntry& entry : list) {
        const std::string& name = entry.name;
        // Hidden files are the user's or another program's business.
        if (!IsPlainFileName(name) || name[0] == '.' || isProgramFile(name)) continue;
        const std::string real = RealPath(dir + name);
        // A link that leads out of the project directory is not its file.
        if (!isRegularFile(dir + name) || !IsInsideDirectory(real, realDir)) continue;
        if (used.count(real)) continue;
        out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

namespace {
bool isLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
}  // namespace

bool DeleteCleanedFiles(CDoc& doc, const std::vector<std::string>& names, bool backup) {
    const std::string dir = doc.ProjectDirectory();
    const std::vector<std::string> candidates = CleanCandidates(doc);
    const std::unordered_set<std::string> allowed(candidates.begin(), candidates.end());
    CStatusWin status(doc.ui());
    status.SetLine1("Cleaning project directory");
    status.SetLine2("Reading file");
    const std::string backupDir = dir + "cleaned/";
    // The copies go into a real folder of the project: a link planted in its
    // place would send them (and any file they replace) somewhere else.
    if (backup && (isLink(dir + "cleaned") || !MakeDirectories(backupDir))) {
        Log().Report(kLogError | kLogBox, "File: %s %s", backupDir.c_str(),
                     isLink(dir + "cleaned") ? "is a link, not a folder of the project; nothing was deleted"
                                             : "Unable to create file");
        return false;
    }
    long done = 0;
    for (const std::string& name : names) {
        status.SetProgress(++done, static_cast<long>(names.size()));
        // Only what the list offered is deleted, whatever the dialog returned.
        if (!allowed.count(name)) continue;
        status.SetTitle(name);
        const std::string path = dir + name;
        // A link in the backup folder is not written through either.
        if (backup && isLink(backupDir + name)) {
            Log().Report(kLogError | kLogBox, "File: %s%s %s", backupDir.c_str(), name.c_str(),
                         "is a link; no copy was made and the file was not deleted");
            return false;
        }
        if (backup && !CopyFile(path, backupDir + name)) {
            Log().Report(kLogError | kLogBox, "File: %s %s", path.c_str(), "Unable to copy file");
            return false;
        }
        if (::unlink(path.c_str()) != 0)
            Log().Report(kLogWarning, "File: %s %s", path.c_str(), "Unable to delete file");
    }
    return true;
}

bool CleanProjectDirectory(CDoc& doc) {
    std::vector<std::string> files = CleanCandidates(doc);
    bool backup = false;
    if (!doc.ui().ChooseFilesToClean(files, backup)) return false;
    return DeleteCleanedFiles(doc, files, backup);
}

}  // namespace sl
