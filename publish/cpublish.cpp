/*
 * Publishes changed files to local directories in two passes over the project's slots. Run first
 * asks NeedsPublish about every slot and keeps the verdicts in decided_, then publishTarget copies
 * the marked slots of one target at a time. Because the verdicts are complete before the first
 * copy, a target without a publication directory stops the run while nothing has been written.
 * Slot numbers index decided_, so the slots must not change between the passes.
 */
#include "publish/cpublish.h"

#include "base/clog.h"
#include "base/paths.h"
#include "base/status_win.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"
#include "publish/local_copy.h"

namespace sl {

// target_ keeps its default 0 here; NeedsPublish and Run do not consult it while allTargets_ is
// set.
CPublish::CPublish(CDoc& project, UiServices& ui) : project_(project), ui_(ui), valid_(true), allTargets_(true) {}

CPublish::CPublish(CDoc& project, int target, UiServices& ui)
    : project_(project), ui_(ui), valid_(true), target_(target) {}

// The order of the tests matters: a missing file is reported whatever its mode, and kPublishAlways
// then skips both the comparison of times and the time window.
bool CPublish::NeedsPublish(const CDocEntry& entry) {
    if (entry.kind == kKindTarget || entry.kind == kKindFolder || entry.kind == kKindUrl || entry.freeSlot)
        return false;
    if (!allTargets_ && entry.target != target_) return false;
    if (entry.publishName().empty()) return false;
    const long long localTime = FileTime(entry.path());
    if (localTime < 0) {
        Log().Report(kLogError, "Can't find file \"%s\"", entry.path().c_str());
        return false;
    }
    if (entry.publishMode == kPublishAlways) return true;
    if (entry.publishMode == kPublishNever) return false;
    const long long copyTime = FileTime(entry.publishName());
    // A missing copy has a negative time and so counts as out of date. Equal times count as
    // current: local 100 and copy 100 gives false, local 101 gives true.
    if (copyTime >= 0 && copyTime >= localTime) return false;
    const std::time_t t = now();
    // Both ends of the window are included: an entry is still due at exactly notBefore or
    // notAfter.
    if (entry.notBeforeOn && t < entry.notBefore) return false;
    if (entry.notAfterOn && t > entry.notAfter) return false;
    return true;
}

bool CPublish::Run() {
    if (!valid_) return false;
    Log().StartNew();
    Log().Report(kLogStatus, "Begin publication");
    bool ok = true;
    // Kept apart from `ok` so that one file that cannot be copied spoils the result of the run
    // without stopping the files after it.
    copyFailed_ = false;
    {
        // The inner block ends the status window and the wait cursor before the messages are
        // reloaded below.
        CStatusWin status(ui_);
        status.SetTitle("Publishing files");
        status.ShowCancel(false);
        WaitCursorScope wait(ui_);
        const int n = project_.SlotCount();
        decided_.assign(static_cast<std::size_t>(n), 0);
        for (int i = 0; i < n && ok; ++i) {
            const CDocEntry* e = project_.Slot(i);
            if (!e || !NeedsPublish(*e)) continue;
            const Target& t = project_.GetTarget(e->target);
            if (t.publishDir.empty()) {
                Log().Report(kLogWarning | kLogBox, "The publication directory for target \"%s\" has not been defined.",
                             t.name.c_str());
                ok = false;
                break;
            }
            decided_[static_cast<std::size_t>(i)] = 1;
            Log().Report(kLogDetail, "%s will be published to %s", e->path().c_str(), e->publishName().c_str());
        }
        if (ok) {
            if (allTargets_) {
                // Each target's pass walks all slots, so the total is slots times targets.
                steps_ = static_cast<long>(n) * project_.TargetCount();
                for (int t = 0; t < project_.TargetCount() && ok; ++t) ok = publishTarget(t, t, status);
            } else {
                steps_ = n;
                ok = publishTarget(target_, 0, status);
            }
        }
    }
    ok = ok && !copyFailed_;
    ui_.ReloadMessages(!ok);
    return ok;
}

bool CPublish::publishTarget(int t, int place, CStatusWin& status) {
    const int n = project_.SlotCount();
    const Target& target = project_.GetTarget(t);
    for (int i = 0; i < n; ++i) {
        // `place` is the number of passes already done. With 10 slots and 3 targets, slot 4 of the
        // third pass shows 2 * 10 + 4 + 1 = 25 of 30.
        status.SetProgress(static_cast<long>(place) * n + i + 1, steps_);
        const CDocEntry* e = project_.Slot(i);
        if (!e || e->target != t || !decided_[static_cast<std::size_t>(i)]) continue;
        const std::string& destination = e->publishName();
        Log().Report(kLogDetail, "Processing file \"%s\"", e->path().c_str());
        status.SetLine1(FileNamePart(destination));
        // The copy goes where the target's publication directory says, and
        // never over the file it is made from.
        if (!LiesInside(destination, target.publishDir.str())) {
            Log().Report(kLogError,
                         "The publication path \"%s\" of \"%s\" lies outside the publication directory \"%s\"; "
                         "the file is not published.",
                         destination.c_str(), e->path().c_str(), target.publishDir.c_str());
            copyFailed_ = true;
            continue;
        }
        if (SameFile(destination, e->path())) {
            Log().Report(kLogError, "The publication path of \"%s\" is the file itself; it is not published.",
                         e->path().c_str());
            copyFailed_ = true;
            continue;
        }
        if (!MakeDirectories(DirectoryPart(destination))) {
            Log().Report(kLogError, "%s\r\n\"%s\"", "Unable to create file", destination.c_str());
            copyFailed_ = true;
            continue;
        }
        // Declared outside the HTML branch so that it is still alive when CopyFile reads from its
        // path.
        ExpansionCopy expanded(project_.ProjectDirectory());
        std::string source = e->path();
        if (FileClassOf(e->path()) == kClassHtml) {
            if (!expanded.Expand(e->path())) {
                Log().Report(kLogError, "Problems replacing macros in\r\n%s, file not published", e->path().c_str());
                // Unlike the failures above, this ends the run, later targets included; files
                // copied so far stay in place.
                return false;
            }
            source = expanded.path();
        }
        if (!CopyFile(source, destination)) {
            Log().Report(kLogError, "%s\r\n\"%s\"", "Unable to create file", destination.c_str());
            copyFailed_ = true;
        }
    }
    return true;
}

}  // namespace sl
