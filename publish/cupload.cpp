// CUpload: construction, the decision rule, the run and the record file.
#include "publish/cupload.h"

#include "base/cancel.h"
#include "base/settings.h"
#include "base/clog.h"
#include "base/csndmgr.h"
#include "base/paths.h"
#include "project/cdoc.h"

#include <new>

namespace sl {

CUpload::CUpload(CDoc& project, UiServices& ui, CSndMgr* sounds)
    : CUpload(project, Scope::AllTargets, 0, {}, 0, ui, sounds) {}

CUpload::CUpload(CDoc& project, int target, UiServices& ui, CSndMgr* sounds)
    : CUpload(project, Scope::OneTarget, target, {}, 0, ui, sounds) {}

CUpload::CUpload(CDoc& project, int target, const std::string& localPath, int kind, UiServices& ui,
                 CSndMgr* sounds)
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
    if (project_.ProjectDirectory().empty()) {
        Log().Report(kLogError | kLogBox, "The project has no file yet, so it has no directory for its upload record \"%s\".",
                     kUploadRecordFile);
        return;
    }
    try {
        if (!ReadUploadRecordFile(RecordPath(), records_))
            Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to open file", RecordPath().c_str());
    } catch (const std::bad_alloc&) {
        Log().Report(kLogError | kLogBox, "Memory allocation error");
    }
    valid_ = true;
}

CUpload::~CUpload() = default;

std::string CUpload::RecordPath() const { return project_.ProjectDirectory() + kUploadRecordFile; }

const Target& CUpload::targetOf(const CDocEntry& entry) const { return project_.GetTarget(entry.target); }

bool CUpload::NeedsUpload(const CDocEntry& entry) {
    if (entry.kind == kKindTarget || entry.kind == kKindFolder || entry.kind == kKindUrl || entry.freeSlot)
        return false;
    if (!allTargets_ && entry.target != target_) return false;
    const long long fileTime = FileTime(entry.path());
    if (fileTime < 0) {
        Log().Report(kLogError, "Can't find file \"%s\"", entry.path().c_str());
        return false;
    }
    if (oneFile_) return entry.path() == singleFile_ && entry.kind == singleFileKind_;
    if (entry.publishMode == kPublishAlways) return true;
    if (entry.publishMode == kPublishNever) return false;
    if (entry.publishMode == kPublishByDependencies) {
        const UploadRecord* r = records_.Find(targetOf(entry).ftp.host.str(), entry.path(), entry.serverName());
        if (r && r->time == fileTime) return false;
    }
    const std::time_t t = now();
    if (entry.notBeforeOn && t < entry.notBefore) return false;
    if (entry.notAfterOn && t > entry.notAfter) return false;
    return true;
}

bool CUpload::Run() {
    if (!valid_) return false;
    session_ = std::make_unique<CHost>(ui_);
    CHost& host = *session_;
    std::string title = oneFile_ ? "Uploading" : allTargets_ ? "Uploading project"
                                                            : "Uploading target " + project_.GetTarget(target_).name.str();
    host.OpenTransferWindow(title);
    host.SetTransferIcon(31);
    host.SetTransferStatus("Checking dependancies");
    bool ok = false;
    failedFiles_ = 0;
    wentThrough_ = false;
    {
        WaitCursorScope wait(ui_);
        scan(nullptr);
        if (!IsCancelRequested() && clashes_ == 0) {
            if (filesToSend_ == 0) {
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
                    if (!uploadTarget(t, sent) ||
                        (sent && project_.GetTarget(t).upload.permMethod == 1 && !setPermissionsByTelnet(t))) {
                        ok = false;
                        break;
                    }
                }
                wentThrough_ = ok;
                if (failedFiles_ > 0) {
                    Log().Report(kLogError, "%ld of %ld files could not be sent; the next upload sends them again.",
                                 failedFiles_, filesToSend_);
                    ok = false;
                }
                if (ok) host.DrawProjectBar(bytesToSend_, bytesToSend_);
            }
        }
        writeRecord();
        host.CloseTransferWindow();
    }
    reportFinish(ok);
    return ok;
}

void CUpload::reportFinish(bool ok) {
    if (IsCancelRequested()) {
        Log().Report(kLogStatus, "Upload cancelled");
    } else if (sounds_) {
        sounds_->PlayEvent(kSoundUploadComplete);
    }
    ui_.ReloadMessages(!ok);
}

bool CUpload::writeRecord() {
    try {
        return WriteUploadRecordFile(RecordPath(), records_.records());
    } catch (const std::bad_alloc&) {
        Log().Report(kLogError | kLogBox, "Memory allocation error");
        return false;
    }
}

bool CUpload::ClearRecord() {
    if (!valid_) return false;
    records_.Clear();
    return WriteUploadRecordFile(RecordPath(), {});
}

bool CUpload::RecordAll() {
    if (!valid_) return false;
    UploadRecordList all;
    for (int i = 0; i < project_.SlotCount(); ++i) {
        const CDocEntry* e = project_.Slot(i);
        if (!e || e->freeSlot || e->kind == kKindTarget || e->kind == kKindFolder || e->kind == kKindUrl) continue;
        long long t = FileTime(e->path());
        all.Add({targetOf(*e).ftp.host.str(), e->path(), e->serverName(), t < 0 ? 0 : t, false});
    }
    records_ = std::move(all);
    return writeRecord();
}

}  // namespace sl
