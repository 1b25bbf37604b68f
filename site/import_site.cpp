#include "site/import_site.h"

#include "base/cancel.h"
#include "base/settings.h"
#include "base/clog.h"
#include "base/csndmgr.h"
#include "base/paths.h"
#include "base/reference_paths.h"
#include "base/status_win.h"
#include "base/ui_services.h"
#include "html/chtmldoc.h"
#include "site/import_dir.h"
#include "site/import_site_links.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"
#include "project/project_update.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_set>
#include <vector>

namespace sl {
namespace {

// One run of the walk over a site's pages. The pages wait on an explicit
// stack rather than in nested calls, so a long chain of links cannot
// exhaust the call stack; the order of the fetches is the depth-first order
// of the links all the same.
class SiteWalk {
public:
    SiteWalk(CDoc& doc, CHost& host, CStatusWin& status, std::string base)
        : doc_(doc),
          host_(host),
          status_(status),
          base_(std::move(base)),
          projectDir_(doc.ProjectDirectory()),
          target_(doc.CurrentTarget()) {}

    // Imports the first page (on the connection already open) and then
    // everything its links lead to on the same site.
    void Run(const std::string& firstServerPath) {
        std::string local;
        visited_.insert(visitKey(firstServerPath));
        if (!pageLocalPath(firstServerPath, local)) return;
        std::unique_ptr<CRefList> refs = importPage(firstServerPath, local);
        if (!refs) return;
        std::vector<Page> stack;
        stack.push_back({std::move(refs), 0, firstServerPath});
        while (!stack.empty()) {
            Page& top = stack.back();
            if (top.next >= top.refs->Count()) {
                stack.pop_back();
                continue;
            }
            if (IsCancelRequested()) return;
            // Copies: following the link may grow the stack and move `top`.
            const std::string value = top.refs->Entry(top.next++).value;
            const std::string page = top.serverPath;
            if (!follow(value, page, stack)) return;
        }
    }

private:
    struct Page {
        std::unique_ptr<CRefList> refs;
        std::int32_t next = 0;
        std::string serverPath;  // where the page came from: its links start there
    };

    // Server names keep their case: "A.htm" and "a.htm" are two files.
    static std::string visitKey(const std::string& serverPath) { return NormalisePath(serverPath); }

    bool insideBase(const std::string& serverPath) const { return serverPath.compare(0, base_.size(), base_) == 0; }

    // The server path without the base the walk started from.
    std::string remainderOf(const std::string& serverPath) const {
        return insideBase(serverPath) ? serverPath.substr(base_.size()) : serverPath;
    }

    // The server path a link of the page at `pageServerPath` leads to, or
    // "" when it leads nowhere the walk goes: another site, a scheme such as
    // "mailto:", the page itself, or a place outside the base.
    std::string linkTarget(const std::string& value, const std::string& pageServerPath) const {
        std::string serverPath;
        if (HasSchemeOrHost(value)) {
            // The site's own absolute addresses are followed like relative
            // links, the site URL standing for the base; links to other
            // sites are not.
            std::string relative;
            if (!SiteRelativePart(value, target_.siteUrl.str(), relative)) return {};
            serverPath = ResolveServerLink(relative, base_);
        } else {
            serverPath = ResolveServerLink(value, pageServerPath);
        }
        if (serverPath.empty()) return {};
        if (!insideBase(serverPath)) {
            Log().Report(kLogDetail, "Passing over server file \"%s\": it lies outside \"%s\"", serverPath.c_str(),
                         base_.c_str());
            return {};
        }
        // A folder's link is its home page.
        if (serverPath.back() == '/') serverPath += target_.homePageRemote.str();
        return serverPath;
    }

    bool localPathFor(const std::string& serverPath, const std::string& relative, std::string& local) const {
        if (!LocalPathInProject(projectDir_, LocalRelativePath(relative), local)) {
            Log().Report(kLogDetail, "Passing over server file \"%s\": it names no file inside the project directory",
                         serverPath.c_str());
            return false;
        }
        if (local.size() > kMaxPath) {
            Log().Report(kLogWarning, "Passing over server file \"%s\": its local path is longer than %zu characters",
                         serverPath.c_str(), kMaxPath);
            return false;
        }
        return true;
    }

    // The site's home page is stored under the target's local home page name.
    bool pageLocalPath(const std::string& serverPath, std::string& local) const {
        const std::string remainder = remainderOf(serverPath);
        const bool home = EqualsNoCase(remainder, target_.homePageRemote.str());
        return localPathFor(serverPath, home ? target_.homePageLocal.str() : remainder, local);
    }

    // A page whose server or publication name would not fit its entry is
    // neither fetched nor added: without its names it would never be
    // uploaded or published.
    bool namesFit(const std::string& serverPath, const std::string& local) const {
        const std::string remainder = remainderOf(serverPath);
        if (target_.remoteDir.str().size() + remainder.size() <= CDocEntry::kMaxText &&
            target_.publishDir.str().size() + remainder.size() <= CDocEntry::kMaxText)
            return true;
        Log().Report(
            kLogError, "File: %s %s", local.c_str(),
            "was not added to the project: its server or publication name would be longer than 260 characters");
        return false;
    }

    // Downloads one page on the open connection, reads it and adds its
    // document entry; the page's references, or null when the page could
    // not be fetched or read (that ends this page only).
    std::unique_ptr<CRefList> importPage(const std::string& serverPath, const std::string& local) {
        status_.SetLine2(FileNamePart(serverPath));
        if (!pagesStored_.insert(local).second) return nullptr;
        if (!namesFit(serverPath, local)) return nullptr;
        if (!makeFolderFor(local)) return nullptr;
        const bool existed = FileExists(local);
        if (!host_.GetFile(serverPath, local, &status_)) {
            // A failed transfer leaves no made-up file behind.
            if (!existed) std::remove(local.c_str());
            return nullptr;
        }
        CHtmlDoc html(local, &status_.GetProgressBar());
        if (!html.IsOk()) return nullptr;
        Log().Report(kLogStatus, "Adding server file \"%s\" to project as \"%s\"", serverPath.c_str(), local.c_str());
        const std::string remainder = remainderOf(serverPath);
        CDocEntry e;
        e.target = static_cast<std::int16_t>(doc_.CurrentTargetIndex());
        e.kind = kKindDocument;
        e.changed = true;
        e.level = 1;
        e.permissions = target_.upload.filePerm;
        // A page whose names do not fit is reported by the setter and left
        // out of the project, with the pages it leads to.
        if (!e.SetPath(local) || !e.SetServerName(target_.remoteDir.str() + remainder) ||
            !e.SetPublishName(target_.publishDir.str() + remainder))
            return nullptr;
        // The title is only shown: a page whose title does not fit keeps none.
        static_cast<void>(e.SetName(html.Title()));
        const long long time = FileTime(local);
        const long long size = FileSize(local);
        e.fileTime = time > 0 ? static_cast<std::uint32_t>(time) : 0;
        e.size = size > 0 ? static_cast<std::uint32_t>(size) : 0;
        doc_.Insert(-1, e);
        return html.References();
    }

    // Follows one reference of the page at `pageServerPath`. False when the
    // walk must end (a failed reconnection).
    bool follow(const std::string& value, const std::string& pageServerPath, std::vector<Page>& stack) {
        const std::string serverPath = linkTarget(value, pageServerPath);
        if (serverPath.empty()) return true;
        const std::string v = remainderOf(serverPath);
        const bool page = FileClassOf(FileNamePart(LocalRelativePath(v))) == kClassHtml;
        std::string local;
        if (!(page ? pageLocalPath(serverPath, local) : localPathFor(serverPath, v, local))) return true;
        if (!page && FileExists(local)) {
            Log().Report(kLogStatus, "Skipping server file \"%s\" as \"%s\"; already on disk", serverPath.c_str(),
                         local.c_str());
            return true;
        }
        // Each server path is fetched once per run: pages that link to each
        // other would otherwise be walked round and round.
        if (!visited_.insert(visitKey(serverPath)).second) return true;
        if (page && pagesStored_.count(local)) return true;
        if (!host_.Reconnect()) return false;
        if (page) {
            if (std::unique_ptr<CRefList> refs = importPage(serverPath, local))
                stack.push_back({std::move(refs), 0, serverPath});
            return true;
        }
        status_.SetLine2(FileNamePart(serverPath));
        if (!makeFolderFor(local)) return true;
        if (!host_.GetFile(serverPath, local, &status_)) {
            std::remove(local.c_str());
            return true;
        }
        Log().Report(kLogStatus, "Adding server file \"%s\" to project as \"%s\"", serverPath.c_str(), local.c_str());
        return true;
    }

    // The folder a downloaded file goes into; a folder that cannot be made
    // is reported and the file is not fetched.
    static bool makeFolderFor(const std::string& local) {
        if (MakeDirectories(DirectoryPart(local))) return true;
        Log().Report(kLogError, "%s\r\n\"%s\"", "Unable to create file", local.c_str());
        return false;
    }

    CDoc& doc_;
    CHost& host_;
    CStatusWin& status_;
    const std::string base_;
    const std::string projectDir_;
    const Target target_;
    std::unordered_set<std::string> visited_;  // server paths fetched, normalised
    std::unordered_set<std::string> pagesStored_;  // local paths of the pages
};

}  // namespace

ProjectSettings PrefillSiteImportSettings(const CDoc& doc) {
    ProjectSettings s = PrefillImportSettings(doc, ProjectSettings::kSiteImport);
    s.importSource = doc.CurrentTarget().siteUrl;
    return s;
}

SiteStart SplitHomePageUrl(const std::string& url, const std::string& homePageRemote) {
    const std::size_t scheme = StartsWithNoCase(url, "http://") ? 7 : StartsWithNoCase(url, "https://") ? 8 : 0;
    const std::string rest = url.substr(scheme);
    const std::size_t slash = rest.find('/');
    std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
    // A fragment never reaches the server.
    path.erase(std::min(path.find('#'), path.size()));
    SiteStart start;
    if (path.find(".htm") != std::string::npos || path.find(".HTM") != std::string::npos) {
        const std::size_t last = path.rfind('/');
        start.firstFile = path.substr(last + 1);
        start.base = path.substr(0, last + 1);
    } else {
        start.firstFile = homePageRemote;
        start.base = DirectoryEnding(path);
    }
    return start;
}

bool LocalPathInProject(const std::string& projectDir, const std::string& relative, std::string& local) {
    local.clear();
    if (projectDir.empty() || relative.empty() || relative.find('\0') != std::string::npos) return false;
    const std::string dir = DirectoryEnding(projectDir);
    const std::string path = NormalisePath(dir + relative);
    if (!IsInsideDirectory(path, dir) || !IsPlainFileName(FileNamePart(path))) return false;
    local = path;
    return true;
}

bool ImportWebSite(CDoc& doc, const ProjectSettings& settings, CSndMgr* sounds, int port) {
    UiServices& ui = doc.ui();
    // The session starts the operation's new log.
    CHost host(ui);
    Log().Report(kLogStatus, "Begin web site import");
    bool result = false;
    {
        CStatusWin status(ui);
        status.SetTitle("Importing web site");
        status.ShowProgress(false);
        status.ShowCancel(true);
        doc.NewProject(settings);
        const std::string url = settings.importSource.str();
        if (host.ConnectHttp(url, port)) {
            const SiteStart start = SplitHomePageUrl(url, doc.CurrentTarget().homePageRemote.str());
            const std::string first = start.base + start.firstFile;
            Log().Report(kLogStatus, "%s \"%s\"", "First file to be imported will be", first.c_str());
            SiteWalk(doc, host, status, start.base).Run(first);
            // The update reads every page again and adds the downloaded
            // pictures and other files as their dependencies.
            if (!IsCancelRequested()) ProjectUpdate(doc, kUpdateAllThumbnails, UpdateLog::Continue);
            result = true;
        }
        host.CloseControl();
    }
    ui.ReloadMessages(true);
    if (sounds) sounds->PlayEvent(kSoundRefreshComplete);
    // A site that could not be contacted leaves no project file behind.
    if (result && !doc.Save()) result = 0;
    return result;
}

}  // namespace sl
