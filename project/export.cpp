/*
 * Writes a project out, either by copying its entries' files into one directory or by building a
 * text listing with a heading and a line per entry. The destination comes from the caller or from
 * the file chooser, and a cancelled choice returns false before the log is restarted. Both exports
 * walk the slots by number and pass over free ones. A file that cannot be found does not stop
 * either of them, while a failed copy or write is reported and returns false.
 */
#include "project/export.h"

#include "base/atomic_file.h"
#include "base/settings.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/status_win.h"
#include "base/ui_services.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"

#include <cstdio>
#include <ctime>

namespace sl {
namespace {

// Mode 2 asks for a directory and mode 1 for a file to write, so only mode 1 asks before
// overwriting. An accepted dialog with no path counts as cancelled.
bool choose(CDoc& doc, int mode, std::string& out) {
    FileChooserRequest request;
    request.title = mode == 2 ? "Export to directory" : "Export listing";
    request.directory = doc.config().values().openDirectory.str();
    request.filter = "All files|*.*|";
    request.mode = mode;
    request.options = mode == 1 ? static_cast<unsigned>(kChooseOverwritePrompt) : 0u;
    FileChooserResult result;
    if (!doc.ui().ChooseFile(request, result) || result.paths.empty()) return false;
    out = result.paths.front();
    return true;
}

// fmt must hold exactly one %s and no other conversion, since value is the only argument.
std::string format(const char* fmt, const std::string& value) {
    char buf[1200];
    std::snprintf(buf, sizeof buf, fmt, value.c_str());
    return buf;
}

}  // namespace

// Zero and negative times are raised to one second and show as "00 minutes". 3599 seconds give "59
// minutes", 7500 give "2 hours, 05 minutes".
std::string TimeInUseText(const CDoc& doc) {
    long seconds = doc.header().totalTimeInUse;
    if (seconds <= 1) seconds = 1;
    char buf[64];
    if (seconds < 3600)
        std::snprintf(buf, sizeof buf, "%02ld minutes", seconds / 60);
    else
        std::snprintf(buf, sizeof buf, "%ld hours, %02ld minutes", seconds / 3600, (seconds % 3600) / 60);
    return buf;
}

bool ExportToDirectory(CDoc& doc, const std::string* given) {
    std::string dir;
    if (given)
        dir = *given;
    else if (!choose(doc, 2, dir))
        return false;
    // File names are appended straight to dir below, so it has to end in a separator.
    dir = DirectoryEnding(dir);
    WaitCursorScope wait(doc.ui());
    Log().StartNew();
    Log().Report(kLogStatus, "Begin project export to directory");
    if (!MakeDirectories(dir)) {
        Log().Report(kLogError | kLogBox, "File: %s %s", dir.c_str(), "Unable to create file");
        return false;
    }
    CStatusWin status(doc.ui());
    status.SetLine1("Exporting files");
    status.SetLine2("Reading file");
    const int n = doc.SlotCount();
    for (int i = 0; i < n; ++i) {
        // Set before the skips below, so the progress also advances over slots that copy nothing
        // and reaches n of n.
        status.SetProgress(i + 1, n);
        const CDocEntry* e = doc.Slot(i);
        if (e->kind == kKindTarget || e->kind == kKindFolder || e->freeSlot) continue;
        const std::string name = FileNamePart(e->path());
        status.SetTitle(name);
        if (!FileExists(e->path()) || !IsPlainFileName(name)) {
            Log().Report(kLogWarning, "File: %s %s", e->path().c_str(), "File does not exits");
            continue;
        }
        // Stops at the first failure; files copied before it stay in the directory.
        if (!CopyFile(e->path(), dir + name)) {
            Log().Report(kLogError | kLogBox, "File: %s %s", e->path().c_str(), "Unable to copy file");
            return false;
        }
    }
    return true;
}

bool ExportListing(CDoc& doc, const std::string* given) {
    std::string file;
    if (given)
        file = *given;
    else if (!choose(doc, 1, file))
        return false;
    WaitCursorScope wait(doc.ui());
    Log().StartNew();
    Log().Report(kLogStatus, "Begin project export to file");
    AtomicFile out(file);
    if (!out.isOpen()) {
        Log().Report(kLogError | kLogBox, "File: %s %s", file.c_str(), "Unable to create file");
        return false;
    }
    CStatusWin status(doc.ui());
    status.SetLine1("Exporting files");
    status.SetLine2("Reading file");
    const Target& t = doc.CurrentTarget();
    std::string text;
    // The labels are padded on the left to 17 characters so that the colons line up.
    text += format("     Project name: %s\r\n", doc.header().name.str());
    text += format("     Project file: %s\r\n", doc.FilePath());
    text += format("      Project URL: %s\r\n", t.siteUrl.str());
    text += format("Project directory: %s\r\n", doc.ProjectDirectory());
    text += format("   Host directory: %s\r\n", t.remoteDir.str());
    text += format("        Home page: %s\r\n\r\n", t.homePageLocal.str());
    text += format("     Project time: %s\r\n", TimeInUseText(doc));
    const int n = doc.SlotCount();
    for (int i = 0; i < n; ++i) {
        const CDocEntry* e = doc.Slot(i);
        if (e->kind == kKindFolder || e->freeSlot) continue;
        const std::string name = FileNamePart(e->path());
        status.SetTitle(name);
        status.SetProgress(i + 1, n);
        long long size = FileSize(e->path());
        long long when = FileTime(e->path());
        // If either value cannot be read both become 0, so the entry still gets its line, with 0KB
        // and the epoch in local time.
        if (size < 0 || when < 0) size = when = 0;
        std::time_t tt = static_cast<std::time_t>(when);
        std::tm tm{};
        localtime_r(&tt, &tm);
        // Hours 0 and 12 both show as 12, and 13 shows as 1; the letter before the M tells them
        // apart.
        const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
        // tm_mon counts from 0 and tm_year from 1900, so 2024 is 124 and prints as 24. A size of
        // 1025 bytes shows as 2KB. Short names are padded to 16 characters, longer ones push the
        // columns right.
        char line[512];
        // The column is labelled KB: the size in kilobytes, rounded up.
        std::snprintf(line, sizeof line, "%-16s %9ldKB %02d/%02d/%02d %2d:%02d %cM\r\n", name.c_str(),
                      static_cast<long>((size + 1023) / 1024), tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100, hour12,
                      tm.tm_min, tm.tm_hour < 12 ? 'A' : 'P');
        text += line;
    }
    // The text is collected in memory and written in one go; the export succeeds only once Commit
    // does.
    if (!out.write(text) || !out.Commit()) {
        Log().Report(kLogError | kLogBox, "File: %s %s", file.c_str(), "Unable to write to file");
        return false;
    }
    return true;
}

}  // namespace sl
