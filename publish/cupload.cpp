// CUpload: construction, the decision rule, the run and the record file.
#include "publish/cupload.h"

#include "base/cancel.h"
#include "base/settings.h"
#include "base/clog.h"
#include "base/csndmgr.h"
#include "base/paths.h"
#include "base/content_digest.h"
#include "project/cdoc.h"
#include "publish/local_copy.h"

#include <cstdio>
#include <new>

namespace sl {

// The public forms delegate to the private constructor; the target 0, empty path and kind 0 given
// here are placeholders that the all-targets scope does not consult.
CUpload::CUpload(CDoc& project, UiServices& ui, CSndMgr* sounds)
    : CUpload(project, Scope::AllTargets, 0, {}, 0, ui, sounds) {}

CUpload::CUpload(CDoc& project, int target, UiServices& ui, CSndMgr* sounds)
    : CUpload(project, Scope::OneTarget, target, {}, 0, ui, sounds) {}

CUpload::CUpload(CDoc& project, int target, const std::string& localPath, int kind, UiServices& ui, CSndMgr* sounds)
    : CUpload(project, Scope::OneFile, target, localPath, kind, ui, sounds) {}

CUpload::CUpload(CDoc& project, Scope scope, int target, std::string localPath, int kind, UiServices& ui,
                 CSndMgr* sounds)
    : project_(project),
      ui_(ui),
      sounds_(sounds),
      allTargets_(scope == Scope::AllTargets),
      target_(target),
      oneFile_(scope == Scope::OneFile),
      singleFile_(std::move(localPath)),
      singleFileKind_(kind) {
    // Returning here leaves `valid_` false, and Run, ClearRecord and RecordAll then refuse to
    // work.
    if (project_.ProjectDirectory().empty()) {
        Log().Report(kLogError | kLogBox,
                     "The project has no file yet, so it has no directory for its upload record \"%s\".",
                     kUploadRecordFile);
        return;
    }
    try {
        if (!ReadUploadRecordFile(RecordPath(), records_))
            Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to open file", RecordPath().c_str());
        // A journal left by a run that was killed holds the files it sent
        // after the record was last written; the next run writes them into
        // the record before it starts a journal of its own.
        if (FileExists(JournalPath())) {
            // Makes the next Run write the record even if it sends nothing, since the list may now
            // hold lines that the record file lacks.
            recordChanged_ = true;
            if (!FoldUploadJournal(JournalPath(), records_))
                Log().Report(kLogError, "%s\r\n\"%s\"", "Unable to open file", JournalPath().c_str());
        }
        digests_.Read(DigestPath());
    } catch (const std::bad_alloc&) {
        Log().Report(kLogError | kLogBox, "Memory allocation error");
    }
    valid_ = true;
}

CUpload::~CUpload() = default;

// The file names are appended directly, so these three paths rely on ProjectDirectory() ending in
// a separator.
std::string CUpload::RecordPath() const { return project_.ProjectDirectory() + kUploadRecordFile; }
std::string CUpload::JournalPath() const { return project_.ProjectDirectory() + kUploadJournalFile; }
std::string CUpload::DigestPath() const { return project_.ProjectDirectory() + kUploadDigestFile; }

// Asked only when a record exists whose time differs from the file's. The stored digest is looked
// up first, so a file without one is not read. When a file is saved again with the same bytes and
// its time goes from 100 to 200, the record moves to 200 and the next check ends at the comparison
// of times.
bool CUpload::unchangedSinceSent(const CDocEntry& entry, const std::string& host, long long fileTime) {
    std::uint64_t last = 0, now = 0;
    if (!digests_.Find(host, entry.path(), entry.serverName(), last)) return false;
    if (!DigestOfFile(entry.path(), now) || now != last) return false;
    records_.Set(host, entry.path(), entry.serverName(), fileTime);
    recordChanged_ = true;
    Log().Report(kLogDetail, "%s has a new time but the contents last sent; it is not sent again",
                 entry.path().c_str());
    return true;
}

void CUpload::rememberSent(const CDocEntry& entry, const std::string& host, bool haveDigest, std::uint64_t digest,
                           long long readTime) {
    // The time the file had when the bytes that went were read: a change
    // made while they were on their way then shows at the next upload.
    const long long time = readTime >= 0 ? readTime : FileTime(entry.path());
    // A file that has vanished by now is recorded with time 0 instead of -1.
    const UploadRecord& record = records_.Remember(host, entry.path(), entry.serverName(), time < 0 ? 0 : time);
    recordChanged_ = true;
    // The journal exists only during a run. A failed append is ignored, because the list already
    // holds the record and is written at the end of the run.
    if (journal_) (void)journal_->Append(record);
    // Without a digest of what went, the old one has to go: it describes earlier contents, and a
    // later match with it would hold back a file that differs from the server's copy.
    if (haveDigest)
        digests_.Set(host, entry.path(), entry.serverName(), digest);
    else
        digests_.Forget(host, entry.path(), entry.serverName());
}

const Target& CUpload::targetOf(const CDocEntry& entry) const { return project_.GetTarget(entry.target); }

bool CUpload::NeedsUpload(const CDocEntry& entry) {
    // Targets, folders, URLs and free slots are turned away before the disk is asked for a file
    // time, which would report them as missing files.
    if (entry.kind == kKindTarget || entry.kind == kKindFolder || entry.kind == kKindUrl || entry.freeSlot)
        return false;
    // The target must match in the one-file scope as well, not only in the one-target scope.
    if (!allTargets_ && entry.target != target_) return false;
    return needsUpload(entry, FileTime(entry.path()));
}

bool CUpload::needsUpload(const CDocEntry& entry, long long fileTime) {
    if (fileTime < 0) {
        Log().Report(kLogError, "Can't find file \"%s\"", entry.path().c_str());
        return false;
    }
    // A single chosen file is matched by path and kind alone; its publish mode, its record and its
    // date window are not consulted.
    if (oneFile_) return entry.path() == singleFile_ && entry.kind == singleFileKind_;
    // Returns before the date window is checked, so the window does not hold back an entry of this
    // mode.
    if (entry.publishMode == kPublishAlways) return true;
    if (entry.publishMode == kPublishNever) return false;
    if (entry.publishMode == kPublishByDependencies) {
        const std::string host = targetOf(entry).ftp.host.str();
        const UploadRecord* r = records_.Find(host, entry.path(), entry.serverName());
        // Times are compared for equality, not for newer: a file put back from a copy with time 90
        // where 100 is recorded also counts as changed, unless its digest matches the one last
        // sent.
        if (r && (r->time == fileTime || unchangedSinceSent(entry, host, fileTime))) return false;
    }
    const std::time_t t = now();
    // Both ends of the window are included: an entry whose time limit equals the current second is
    // still sent.
    if (entry.notBeforeOn && t < entry.notBefore) return false;
    if (entry.notAfterOn && t > entry.notAfter) return false;
    return true;
}

// Runs in a fixed order: fold away an old journal, scan, send target by target, write the record,
// report. `ok` starts false, so a cancelled scan or a clash of remote paths sends nothing and
// returns false, yet still passes through the record and the closing steps.
bool CUpload::Run() {
    if (!valid_) return false;
    session_ = std::make_unique<CHost>(ui_);
    CHost& host = *session_;
    std::string title = oneFile_ ? "Uploading"
        : allTargets_            ? "Uploading project"
                                 : "Uploading target " + project_.GetTarget(target_).name.str();
    host.OpenTransferWindow(title);
    host.SetTransferIcon(31);
    host.SetTransferStatus("Checking dependancies");
    bool ok = false;
    // The counters describe one run, so an object that is run again starts them from zero.
    failedFiles_ = 0;
    filesDeleted_ = 0;
    failedDeletions_ = 0;
    wentThrough_ = false;
    // The copies left by a run that was killed while it sent.
    for (int sender = 0; sender < kMostUploadConnections; ++sender)
        std::remove(ExpansionCopyPath(project_.ProjectDirectory(), sender).c_str());
    // A journal left over is in the list already; a torn last line must
    // not run into the first line of this run's journal.
    if (FileExists(JournalPath()) && WriteUploadRecordFile(RecordPath(), records_.records()))
        std::remove(JournalPath().c_str());
    journal_ = std::make_unique<UploadJournal>(JournalPath());
    {
        WaitCursorScope wait(ui_);
        scan(nullptr);
        if (!IsCancelRequested() && clashes_ == 0) {
            if (filesToSend_ == 0 && deletions_.empty()) {
                Log().Report(kLogStatus | kLogBox, "Project is up to date; no files to send.");
                ok = true;
            } else {
                std::vector<int> targets;
                if (allTargets_) {
                    for (int t = 0; t < project_.TargetCount(); ++t)
                        if (!project_.GetTarget(t).freeFlag) targets.push_back(t);
                } else {
                    targets.push_back(target_);
                }
                ok = true;
                for (int t : targets) {
                    bool sent = false;
                    // Permissions are set by Telnet only for a target that was sent something and
                    // whose method is 1. The first target that fails ends the loop, and the ones
                    // after it are not tried.
                    if (!uploadTarget(t, sent) ||
                        (sent && project_.GetTarget(t).upload.permMethod == 1 && !setPermissionsByTelnet(t))) {
                        ok = false;
                        break;
                    }
                }
                // Taken before the failure counts can clear `ok`: with 2 of 10 files refused by
                // transfer errors, `wentThrough_` is true while Run returns false, which tells
                // such a run from one that stopped early.
                wentThrough_ = ok;
                if (failedFiles_ > 0) {
                    Log().Report(kLogError, "%ld of %ld files could not be sent; the next upload sends them again.",
                                 failedFiles_, filesToSend_);
                    ok = false;
                }
                if (failedDeletions_ > 0) {
                    Log().Report(kLogError,
                                 "%ld of %ld files could not be deleted on the server; the next upload "
                                 "tries again.",
                                 failedDeletions_, static_cast<long>(deletions_.size()));
                    ok = false;
                }
                // Fills the bar to its end, and only for a run without failures.
                if (ok) host.DrawProjectBar(bytesToSend_, bytesToSend_);
            }
        }
        // A run that changed nothing leaves the record as it is: rewritten,
        // it would be the same bytes, at the cost of a flush to the disk.
        if (recordChanged_ || !FileExists(RecordPath())) writeRecord();
        // Lets go of the journal object when writeRecord was skipped; otherwise it is already
        // null.
        journal_.reset();
        host.CloseTransferWindow();
    }
    reportFinish(ok);
    return ok;
}

void CUpload::reportFinish(bool ok) {
    // A cancelled run is logged and plays no sound; the messages are reloaded in either case.
    if (IsCancelRequested()) {
        Log().Report(kLogStatus, "Upload cancelled");
    } else if (sounds_) {
        sounds_->PlayEvent(kSoundUploadComplete);
    }
    ui_.ReloadMessages(!ok);
}

bool CUpload::writeRecord() {
    try {
        const bool written = WriteUploadRecordFile(RecordPath(), records_.records());
        // The journal goes only once its lines are in the record.
        if (written && journal_) journal_->Remove();
        // After a failed write the journal file stays on disk, where the next CUpload for the
        // project finds it and folds it into its list.
        journal_.reset();
        // The digest file is touched only when a digest changed, and its outcome is not part of
        // the result, which speaks for the record file alone.
        if (digests_.changed()) (void)digests_.Write(DigestPath());
        return written;
    } catch (const std::bad_alloc&) {
        Log().Report(kLogError | kLogBox, "Memory allocation error");
        return false;
    }
}

bool CUpload::ClearRecord() {
    if (!valid_) return false;
    records_.Clear();
    digests_.Clear();
    // A journal left in place would be folded into the emptied record by the next CUpload and
    // bring its files back as sent.
    std::remove(JournalPath().c_str());
    (void)digests_.Write(DigestPath());
    return WriteUploadRecordFile(RecordPath(), {});
}

// Covers the entries of all targets whatever the scope of this object, and looks at neither
// publish mode nor date window.
bool CUpload::RecordAll() {
    if (!valid_) return false;
    UploadRecordList all;
    for (int i = 0; i < project_.SlotCount(); ++i) {
        const CDocEntry* e = project_.Slot(i);
        if (!e || e->freeSlot || e->kind == kKindTarget || e->kind == kKindFolder || e->kind == kKindUrl) continue;
        long long t = FileTime(e->path());
        // A file that cannot be found is still recorded, with time 0.
        all.Add({targetOf(*e).ftp.host.str(), e->path(), e->serverName(), t < 0 ? 0 : t, false});
    }
    // The new list replaces the old one instead of being merged into it, so records of files the
    // project no longer lists drop out.
    records_ = std::move(all);
    // What is on the server is taken on trust; no contents are known.
    digests_.Clear();
    // Removed by path because no journal object exists outside a run, so writeRecord would leave
    // the file there.
    std::remove(JournalPath().c_str());
    return writeRecord();
}

}  // namespace sl
