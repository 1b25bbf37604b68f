// CUpload's transfers over several connections to one target: this thread
// settles where each file goes and makes the directories over its own
// session, then the senders send whole files side by side while this
// thread records each file that arrived and keeps the transfer window.
#include "base/cancel.h"
#include "base/clog.h"
#include "base/file_kinds.h"
#include "base/paths.h"
#include "base/settings.h"
#include "net/net_settings.h"
#include "project/cdoc.h"
#include "publish/cupload.h"
#include "publish/remote_names.h"
#include "publish/transfer_mode.h"
#include "publish/upload_senders.h"

#include <algorithm>
#include <unordered_set>

namespace sl {

// Clamping turns 0 or a negative count into 1, and uploadTarget hands over to uploadTargetParallel
// only above 1.
void CUpload::SetConnections(int count) {
    connections_ = std::clamp(count, 1, static_cast<int>(kMostUploadConnections));
}

// Works in three stages: build one job per file, let the senders work through them, then delete
// unused files. Nothing is sent until every job is built, so a cancel or a directory failure while
// building leaves the target's files unsent. The flag sent is set by beginSending at the first
// decided file, so a target without one makes no connection for sending.
bool CUpload::uploadTargetParallel(int t, bool& sent) {
    CHost& host = *session_;
    const Target& target = project_.GetTarget(t);
    const UploadSettings& settings = target.upload;
    const std::string hostName = target.ftp.host.str();
    sent = false;
    currentHostDir_.clear();
    // hostDirectoryOf asks for the log-in directory only while this is empty; a value kept from
    // another target would put relative names in the wrong place.
    loginDir_.clear();
    bool ok = true;
    bool connected = false;
    std::vector<SendJob> jobs;
    std::unordered_set<std::string> made;  // the directories entered (made when missing)
    // Enters the directory over this session, making it when it is missing,
    // so that no two senders make one directory at once.
    const auto prepare = [&](const std::string& dir) {
        if (made.count(dir)) return true;
        // The trailing slash is dropped for the command, "/www/img/" becoming "/www/img", but the
        // root "/" stays whole.
        std::string change = dir;
        if (change.size() > 1 && change.back() == '/') change.pop_back();
        if (!host.ChangeDirectory(change, settings)) return false;
        made.insert(dir);
        return true;
    };
    for (int i = 0; i < project_.SlotCount() && ok; ++i) {
        if (IsCancelRequested()) {
            ok = false;
            break;
        }
        const CDocEntry* e = decidedEntry(i, t);
        if (!e) continue;
        if (!beginSending(target, connected, sent)) {
            ok = false;
            break;
        }
        const std::string remotePath = e->serverName();
        const std::string name = FileNamePart(remotePath) + settings.nameSuffix.str();
        if (!FitsCommandLine(DirectoryPart(remotePath)) || !IsSendableFileName(name)) {
            Log().Report(kLogError,
                         "The server name \"%s\" of \"%s\" is not a file name that can be sent; the file is skipped.",
                         remotePath.c_str(), e->path().c_str());
            continue;
        }
        SendJob job;
        job.slot = i;
        job.localPath = e->path();
        // Goes by file class alone, whereas uploadTarget also looks inside the page with
        // NeedsExpansion.
        job.expand = FileClassOf(e->path()) == kClassHtml;
        job.name = name;
        job.mode = TransferModeOfFile(e->path());
        job.permissions = e->permissions;
        job.bytes = static_cast<long>(e->size);
        // Needs the session opened by beginSending, since a relative name may have to ask the host
        // for its log-in directory: with "/home/", "www/img/" becomes "/home/www/img/".
        if (!hostDirectoryOf(remotePath, job.dir) || !prepare(job.dir)) {
            ok = false;
            break;
        }
        // A copy that cannot be placed leaves copyDir and copyName empty and does not stop the
        // run; the page still goes under its own name.
        if (homePageCopy_ && isHomePage(*e, target)) {
            const std::string copy = homePageCopyPath(target);
            const std::string copyName = FileNamePart(copy) + settings.nameSuffix.str();
            std::string copyDir;
            if (FitsCommandLine(DirectoryPart(copy)) && IsSendableFileName(copyName) &&
                hostDirectoryOf(copy, copyDir) && prepare(copyDir)) {
                job.copyDir = copyDir;
                job.copyName = copyName;
            }
        }
        jobs.push_back(std::move(job));
    }
    // The senders log on by themselves; this session is needed again only
    // for the deletions.
    if (connected) {
        host.DisconnectFtp();
        // connectTarget returns at once while this is true, so it must be cleared for the
        // deletions to log on again.
        connected = false;
    }
    if (ok && !jobs.empty()) {
        UploadSenders senders(project_.ProjectDirectory(), target.ftp, ftpPort_, settings, std::move(jobs),
                              connections_);
        senders.Start();
        bool stopped = false;
        while (!senders.Done()) {
            for (const SendEvent& ev : senders.Wait(kWaitSliceMilliseconds)) {
                const SendJob& job = senders.job(ev.job);
                if (ev.started) {
                    host.ShowCurrentFile(hostName, job.dir + job.name, job.bytes);
                    continue;
                }
                if (ev.outcome == SendOutcome::Sent) {
                    // Only a file reported as Sent is recorded; one that failed is counted and
                    // stays out of the record.
                    rememberSent(*project_.Slot(job.slot), hostName, ev.haveDigest, ev.digest, ev.readTime);
                    host.ShowTotals(filesToSend_, bytesToSend_);
                } else if (ev.outcome == SendOutcome::Failed) {
                    ++failedFiles_;
                }
                if (ev.stopsRun) stopped = true;
            }
            Log().ShowHeldBoxes();
            ui_.PumpMessages();
        }
        // Catches boxes held since the loop's last pass, or all of them if the loop never ran.
        Log().ShowHeldBoxes();
        // Clearing ok also skips the deletions below, so an incomplete upload removes nothing from
        // the server.
        if (stopped || !senders.allTaken() || IsCancelRequested()) ok = false;
        if (senders.noSiteCommand())
            Log().Report(kLogWarning,
                         "Your host does not support the FTP SITE command; use Telnet to set access permissions.");
    }
    const bool anyDeletion = std::find(deletionTargets_.begin(), deletionTargets_.end(), t) != deletionTargets_.end();
    if (ok && anyDeletion && !IsCancelRequested()) {
        // Reached even when no file was sent, so a target with only deletions connects here for
        // the first time.
        ok = connectTarget(target, connected) && deleteUnused(t);
        // Asks the session itself, because the connection may have been lost during the deletions.
        if (host.IsConnected()) host.DisconnectFtp();
    }
    return ok;
}

}  // namespace sl
