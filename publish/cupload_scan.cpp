// CUpload's scan: which files go, and how many bytes they will be once
// their include files are expanded into them.
#include "base/cancel.h"
#include "base/clog.h"
#include "base/paths.h"
#include "html/chtmldoc.h"
#include "html/tag_kinds.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"
#include "publish/cupload.h"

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

long CUpload::sizeWithIncludes(const CDocEntry& entry) const {
    long long size = FileSize(entry.path());
    if (size < 0) size = 0;
    // Only HTML files are expanded before they go, so only they grow.
    if (FileClassOf(entry.path()) == kClassHtml) {
        CHtmlDoc doc(entry.path());
        std::unique_ptr<CRefList> refs = doc.IsOk() ? doc.References() : nullptr;
        if (refs) {
            const std::string projectDir = project_.ProjectDirectory();
            for (const CRef& ref : *refs) {
                if (ref.kind != kTagInclude || ref.value.empty()) continue;
                const std::string included = ref.value[0] == '/' ? ref.value : projectDir + ref.value;
                long long extra = FileSize(included);
                if (extra > 0) size += extra;
            }
        }
    }
    return static_cast<long>(size);
}

void CUpload::scan(std::vector<Planned>* plan) {
    filesToSend_ = 0;
    bytesToSend_ = 0;
    homePageCopy_ = false;
    decided_.assign(static_cast<std::size_t>(project_.SlotCount()), 0);
    for (int i = 0; i < project_.SlotCount(); ++i) {
        if (IsCancelRequested()) break;
        const CDocEntry* e = project_.Slot(i);
        if (!e || e->freeSlot) continue;
        if (NeedsUpload(*e)) {
            decided_[static_cast<std::size_t>(i)] = 1;
            const Target& t = targetOf(*e);
            const std::string host = t.ftp.host.str();
            filesToSend_ += 1;
            long size = sizeWithIncludes(*e);
            Log().Report(kLogDetail, "%s will be uploaded to %s/%s: %ld bytes", e->path().c_str(), host.c_str(),
                         e->serverName().c_str(), size);
            if (plan) plan->push_back({e->path(), host, e->serverName(), size});
            if (isHomePage(*e, t)) {
                const std::string copy = t.remoteDir.str() + t.homePageRemote.str();
                Log().Report(kLogDetail, "%s will be uploaded to %s/%s: %ld bytes", e->path().c_str(), host.c_str(),
                             copy.c_str(), size);
                if (plan) plan->push_back({e->path(), host, copy, size});
                homePageCopy_ = true;
                filesToSend_ += 1;
                size *= 2;
            }
            bytesToSend_ += size;
        }
        if (session_) session_->ShowTotals(i, bytesToSend_);
    }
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
