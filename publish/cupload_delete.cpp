// CUpload's clean-up of the server: the files this project sent earlier
// and no longer uses.
#include "base/cancel.h"
#include "base/clog.h"
#include "base/paths.h"
#include "project/cdoc.h"
#include "publish/cupload.h"
#include "publish/remote_names.h"

#include <unordered_set>

namespace sl {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

std::string destinationKey(std::string_view host, std::string_view remote) {
    return lower(host) + '\0' + lower(NormalisePath(remote));
}

// Whether the remote path lies inside the target's remote directory; a
// target without one keeps to relative paths below the log-in directory.
bool insideRemoteDirectory(const std::string& remote, const std::string& remoteDir) {
    const std::string path = NormalisePath(remote);
    if (path.empty() || path == ".." || path.compare(0, 3, "../") == 0) return false;
    if (remoteDir.empty()) return path.front() != '/';
    const std::string dir = DirectoryEnding(NormalisePath(remoteDir));
    if ((dir.front() == '/') != (path.front() == '/')) return false;
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0;
}

}  // namespace

void CUpload::planDeletions() {
    deletions_.clear();
    deletionTargets_.clear();
    if (!deleteUnused_ || oneFile_) return;
    // What the project uses now, and every place it sends to: a record
    // whose place another file took is no file to delete.
    std::unordered_set<std::string> used, places;
    for (int i = 0; i < project_.SlotCount(); ++i) {
        const CDocEntry* e = project_.Slot(i);
        if (!e || e->freeSlot || e->kind == kKindTarget || e->kind == kKindFolder || e->kind == kKindUrl) continue;
        const Target& t = targetOf(*e);
        const std::string host = t.ftp.host.str();
        used.insert(UploadRecordList::key(host, e->path(), e->serverName()));
        places.insert(destinationKey(host, e->serverName()));
        if (isHomePage(*e, t)) places.insert(destinationKey(host, homePageCopyPath(t)));
    }
    std::unordered_set<std::string> planned;
    for (const UploadRecord& r : records_.records()) {
        if (used.count(UploadRecordList::key(r.host, r.localPath, r.remotePath)) ||
            places.count(destinationKey(r.host, r.remotePath)) || !FitsCommandLine(r.remotePath))
            continue;
        for (int t = 0; t < project_.TargetCount(); ++t) {
            const Target& target = project_.GetTarget(t);
            if (target.freeFlag || (!allTargets_ && t != target_)) continue;
            if (!EqualsNoCase(target.ftp.host.str(), r.host) ||
                !insideRemoteDirectory(r.remotePath, target.remoteDir.str()))
                continue;
            if (!planned.insert(destinationKey(r.host, r.remotePath)).second) break;
            Log().Report(kLogDetail, "%s/%s will be deleted: the project no longer uses %s", r.host.c_str(),
                         r.remotePath.c_str(), r.localPath.c_str());
            deletions_.push_back({r.localPath, r.host, r.remotePath, 0});
            deletionTargets_.push_back(t);
            break;
        }
    }
}

bool CUpload::deleteUnused(int t) {
    CHost& host = *session_;
    const Target& target = project_.GetTarget(t);
    std::unordered_set<std::string> gone;
    bool ok = true;
    for (std::size_t i = 0; i < deletions_.size(); ++i) {
        if (deletionTargets_[i] != t) continue;
        if (IsCancelRequested()) {
            ok = false;
            break;
        }
        const Planned& d = deletions_[i];
        std::string dir;
        if (!hostDirectoryOf(d.remotePath, dir)) {
            ok = false;
            break;
        }
        // The file went with the target's suffix; that is the name to delete.
        const std::string name = FileNamePart(d.remotePath) + target.upload.nameSuffix.str();
        if (!IsSendableFileName(name)) continue;
        host.SetTransferStatus("Deleting " + dir + name);
        // A file already gone from the server is as good as deleted: the
        // record forgets it all the same.
        if (host.DeleteIfThere(dir + name) == FtpSession::Deletion::Failed) {
            if (!host.IsConnected()) {
                ok = false;
                break;
            }
            ++failedDeletions_;
            continue;  // reported; the record keeps it, so the next run tries again
        }
        ++filesDeleted_;
        gone.insert(UploadRecordList::key(d.host, d.localPath, d.remotePath));
        digests_.Forget(d.host, d.localPath, d.remotePath);
    }
    if (!gone.empty()) recordChanged_ = true;
    if (!gone.empty())
        records_.RemoveIf([&](const UploadRecord& r) {
            return gone.count(UploadRecordList::key(r.host, r.localPath, r.remotePath)) > 0;
        });
    return ok;
}

}  // namespace sl
