// CUpload's scan: which files go, and how many bytes they will be once
// their include files are expanded into them.
#include "base/cancel.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/side_by_side.h"
#include "html/chtmldoc.h"
#include "html/tag_kinds.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"
#include "publish/cupload.h"
#include "publish/source_reading.h"

namespace sl {

bool CUpload::isHomePage(const CDocEntry& entry, const Target& target) const {
    const std::string local = target.homePageLocal.str();
    const std::string remote = target.homePageRemote.str();
    if (local.empty() || remote.empty() || local == remote) return false;
    if (!EqualsNoCase(FileNamePart(entry.path()), FileNamePart(local))) return false;
    // Only the home page itself, in the target's home directory: a page of
    // the same name in a sub-directory must not replace the site's home page.
    return EqualsNoCase(DirectoryPart(entry.serverName()), target.remoteDir.str());
}

long long CUpload::includedBytes(const CDocEntry& entry) const {
    long long extra = 0;
    CHtmlDoc doc(entry.path());
    std::unique_ptr<CRefList> refs = doc.IsOk() ? doc.References() : nullptr;
    if (!refs) return 0;
    const std::string projectDir = project_.ProjectDirectory();
    for (const CRef& ref : *refs) {
        if (ref.kind != kTagInclude || ref.value.empty()) continue;
        const std::string included = ref.value[0] == '/' ? ref.value : projectDir + ref.value;
        const long long size = FileSize(included);
        if (size > 0) extra += size;
    }
    return extra;
}

const CDocEntry* CUpload::decidedEntry(int slot, int t) const {
    const CDocEntry* e = project_.Slot(slot);
    if (!e || e->freeSlot || e->target != t) return nullptr;
    const auto index = static_cast<std::size_t>(slot);
    return index < decided_.size() && decided_[index] ? e : nullptr;
}

std::string CUpload::homePageCopyPath(const Target& target) const {
    return target.remoteDir.str() + FileNamePart(target.homePageRemote.str());
}

bool CUpload::claim(const Target& target, const std::string& remotePath, const std::string& localPath) {
    const std::string* holder = destinations_.Holder(target.ftp, remotePath);
    if (!holder) {
        destinations_.Plan(target.ftp, remotePath, localPath);
        return true;
    }
    if (*holder == localPath) return true;
    // Sending one file, only a clash of that file stops it.
    if (oneFile_ && *holder != singleFile_ && localPath != singleFile_) return false;
    // The first clash comes up in a box; the message window lists the rest.
    Log().Report(clashes_ == 0 ? kLogError | kLogBox : kLogError,
                 "\"%s\" and \"%s\" would both be uploaded to %s/%s; nothing was sent.", holder->c_str(),
                 localPath.c_str(), target.ftp.host.c_str(), remotePath.c_str());
    ++clashes_;
    return false;
}

void CUpload::scan(std::vector<Planned>* plan) {
    filesToSend_ = 0;
    bytesToSend_ = 0;
    homePageCopy_ = false;
    clashes_ = 0;
    destinations_.Clear();
    decided_.assign(static_cast<std::size_t>(project_.SlotCount()), 0);
    plannedSize_.assign(static_cast<std::size_t>(project_.SlotCount()), 0);
    // First which files go, in the project's order; then, side by side, which
    // of the pages going may hold a macro tag (only they grow by their
    // include files, and only they are read as HTML); then the lines and the
    // running totals, in the project's order again.
    enum : char {
        kSkipped,
        kShown,
        kGoes,
        kGoesTwice
    };
    const auto slots = static_cast<std::size_t>(project_.SlotCount());
    std::vector<char> state(slots, kSkipped);
    std::vector<FileToLookInto> pages;
    std::vector<int> pageSlots;
    // The files of the run, and one look at each for its time and size,
    // taken side by side.
    std::vector<int> files;
    for (int i = 0; i < project_.SlotCount(); ++i) {
        const CDocEntry* e = project_.Slot(i);
        if (!e || e->freeSlot) continue;
        if (e->kind == kKindTarget || e->kind == kKindFolder || e->kind == kKindUrl) continue;
        if (!allTargets_ && e->target != target_) continue;
        files.push_back(i);
    }
    std::vector<FileTimeSize> seenAt(slots);
    SideBySide(files.size(), [&](std::size_t f) {
        const int i = files[f];
        seenAt[static_cast<std::size_t>(i)] = FileTimeAndSize(project_.Slot(i)->path());
    });
    for (const int i : files) {
        if (IsCancelRequested()) break;
        const CDocEntry* e = project_.Slot(i);
        const Target& t = targetOf(*e);
        // A file that several pages use is listed under each of them; it is
        // one file, and it goes once. Every file of the run claims its place,
        // sent this time or not, so that no file replaces another on the server.
        const std::string* holder = destinations_.Holder(t.ftp, e->serverName());
        if (holder && *holder == e->path()) continue;
        if (!claim(t, e->serverName(), e->path())) continue;
        const bool homePage = isHomePage(*e, t);
        const bool copyClaimed = homePage && claim(t, homePageCopyPath(t), e->path());
        const auto index = static_cast<std::size_t>(i);
        state[index] = kShown;
        const FileTimeSize& seen = seenAt[index];
        if (!needsUpload(*e, seen.time)) continue;
        state[index] = copyClaimed ? kGoesTwice : kGoes;
        plannedSize_[index] = static_cast<long>(seen.size < 0 ? 0 : seen.size);
        if (FileClassOf(e->path()) == kClassHtml) {
            pages.push_back({e->path(), seen.size < 0 ? 0 : seen.size});
            pageSlots.push_back(i);
        }
    }
    const std::vector<char> tagged = MayHoldMacroTags(pages);
    for (std::size_t p = 0; p < pageSlots.size(); ++p) {
        if (!tagged[p]) continue;
        const auto index = static_cast<std::size_t>(pageSlots[p]);
        plannedSize_[index] += static_cast<long>(includedBytes(*project_.Slot(pageSlots[p])));
    }
    const DetailLinesUntilWait linesTogether;  // a line per file, written in batches
    for (int i = 0; i < project_.SlotCount(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (state[index] == kSkipped) continue;
        if (state[index] != kShown) {
            const CDocEntry& e = *project_.Slot(i);
            const Target& t = targetOf(e);
            decided_[index] = 1;
            const std::string host = t.ftp.host.str();
            filesToSend_ += 1;
            long size = plannedSize_[index];
            Log().Report(kLogDetail, "%s will be uploaded to %s/%s: %ld bytes", e.path().c_str(), host.c_str(),
                         e.serverName().c_str(), size);
            if (plan) plan->push_back({e.path(), host, e.serverName(), size});
            if (state[index] == kGoesTwice) {
                const std::string copy = homePageCopyPath(t);
                Log().Report(kLogDetail, "%s will be uploaded to %s/%s: %ld bytes", e.path().c_str(), host.c_str(),
                             copy.c_str(), size);
                if (plan) plan->push_back({e.path(), host, copy, size});
                homePageCopy_ = true;
                filesToSend_ += 1;
                size *= 2;
            }
            bytesToSend_ += size;
        }
        if (session_) session_->ShowTotals(i, bytesToSend_);
    }
    if (clashes_ == 0 && !IsCancelRequested()) planDeletions();
    if (!session_) return;
    session_->ShowTotals(filesToSend_, bytesToSend_);
    if (filesToSend_ > 0) {
        session_->ShowRemaining(filesToSend_, bytesToSend_);
        session_->SetSessionStart(std::time(nullptr));
    }
}

std::vector<CUpload::Planned> CUpload::Plan() {
    std::vector<Planned> plan;
    if (!valid_) return plan;
    session_.reset();
    scan(&plan);
    return plan;
}

}  // namespace sl
