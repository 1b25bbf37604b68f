#include "site/check_project.h"

#include "base/clog.h"
#include "base/file_kinds.h"
#include "base/paths.h"
#include "base/reference_paths.h"
#include "base/settings.h"
#include "base/status_win.h"
#include "base/ui_services.h"
#include "html/chtmldoc.h"
#include "project/cdoc.h"
#include "project/cgfx.h"

#include <unordered_map>
#include <unordered_set>

namespace sl {
namespace {

// What the check found out about one file; nothing on disk changes while
// it runs, so each file is examined once however often it is referenced.
struct FileState {
    bool exists = false;   // a file, or with the deep check a folder
    bool readable = true;  // for pictures: loads as an image
    std::string onDisk;    // the file found: the path, or with the deep check its "%XX"-decoded form
};

class ProjectChecker {
public:
    ProjectChecker(CDoc& doc, CStatusWin& status, CheckDepth depth)
        : ui_(doc.ui()), status_(status), depth_(depth), projectDir_(doc.ProjectDirectory()) {}

    // False when the document has a problem.
    bool Check(const std::string& docPath) {
        const AnchorScan scan = depth_ == CheckDepth::Deep ? AnchorScan::Gather : AnchorScan::Skip;
        CHtmlDoc html(docPath, nullptr, nullptr, scan);
        if (!html.IsOk()) return true;
        if (depth_ == CheckDepth::Deep) anchors_.try_emplace(docPath, html.Anchors().begin(), html.Anchors().end());
        status_.SetLine1("Verifying references");
        std::unique_ptr<CRefList> refs = html.References();
        bool ok = true;
        for (const CRef& ref : *refs) {
            ok &= checkReference(docPath, ref);
            ui_.PumpMessages();
        }
        return ok;
    }

private:
    bool checkReference(const std::string& docPath, const CRef& ref) {
        const std::string& v = ref.value;
        if (IsExternalReference(v)) return true;
        if (depth_ == CheckDepth::Plain && ((!v.empty() && v[0] == '#') || v.find('/') != std::string::npos))
            return true;
        const ReferenceParts parts = SplitReference(v);
        std::string path = ResolveReference(v, DirectoryPart(docPath), projectDir_);
        if (path.empty()) {
            // An address of its own kind ("javascript:"), or the page itself.
            if (depth_ == CheckDepth::Plain || HasSchemeOrHost(v) || !parts.path.empty()) return true;
            path = docPath;
        }
        status_.SetLine2(FileNamePart(path));
        const FileState& state = stateOf(path);
        const char* problem = nullptr;
        std::string named = path;
        if (!state.exists) {
            problem = "File: %s Pos: %ld Missing file \"%s\" in %s in %s";
        } else if (!state.readable) {
            problem = "File: %s Pos: %ld Unreadable graphics file \"%s\" in %s in %s";
        } else if (depth_ == CheckDepth::Deep && !parts.fragment.empty() && FileClassOf(state.onDisk) == kClassHtml &&
                   !hasAnchor(state.onDisk, parts.fragment)) {
            problem = "File: %s Pos: %ld Missing anchor \"%s\" in %s in %s";
            named += "#" + std::string(parts.fragment);
        }
        if (!problem) return true;
        Log().Report(kLogWarning, problem, docPath.c_str(), static_cast<long>(ref.position), named.c_str(),
                     ref.description.c_str(), FileNamePart(docPath).c_str());
        return false;
    }

    const FileState& stateOf(const std::string& path) {
        auto [it, isNew] = known_.try_emplace(path);
        FileState& state = it->second;
        if (isNew) {
            state.onDisk = path;
            state.exists = FileExists(path);
            if (!state.exists && depth_ == CheckDepth::Deep) {
                state.exists = DirectoryExists(path);
                // Links spell a space or a byte outside ASCII as "%XX", as a browser reads them.
                const std::string decoded = PercentDecoded(path);
                if (!state.exists && decoded != path && decoded.find('\0') == std::string::npos &&
                    (FileExists(decoded) || DirectoryExists(decoded))) {
                    state.exists = true;
                    state.onDisk = decoded;
                }
            }
            if (state.exists && FileClassOf(state.onDisk) == kClassImage)
                state.readable = CGfx(state.onDisk, true).IsValid();
        }
        return state;
    }

    bool hasAnchor(const std::string& page, std::string_view fragment) {
        const std::unordered_set<std::string>& anchors = anchorsOf(page);
        return anchors.count(std::string(fragment)) || anchors.count(PercentDecoded(fragment));
    }

    // The anchors of a page, read once.
    const std::unordered_set<std::string>& anchorsOf(const std::string& page) {
        auto it = anchors_.find(page);
        if (it != anchors_.end()) return it->second;
        CHtmlDoc html(page, nullptr, nullptr, AnchorScan::Gather);
        return anchors_.try_emplace(page, html.Anchors().begin(), html.Anchors().end()).first->second;
    }

    UiServices& ui_;
    CStatusWin& status_;
    CheckDepth depth_;
    std::string projectDir_;
    std::unordered_map<std::string, FileState> known_;
    std::unordered_map<std::string, std::unordered_set<std::string>> anchors_;
};

}  // namespace

CheckDepth ConfiguredCheckDepth(const ConfigValues& values) {
    return values.deepCheck != 0 ? CheckDepth::Deep : CheckDepth::Plain;
}

int CheckProject(CDoc& doc, CheckDepth depth) {
    UiServices& ui = doc.ui();
    Log().StartNew();
    Log().Report(kLogStatus, "Begin check project for errors");
    int result = 1;
    {
        CStatusWin status(ui);
        status.ShowProgress(true);
        status.SetTitle("Checking project");
        ProjectChecker checker(doc, status, depth);
        // The loop pumps messages, and a command handled there may change
        // the project: the table's length is read again on every round.
        for (int i = 0; i < doc.SlotCount(); ++i) {
            status.SetProgress(i + 1, doc.SlotCount());
            const CDocEntry* e = doc.Slot(i);
            if (!e || e->kind != kKindDocument || e->freeSlot) continue;
            const std::string docPath = e->path();
            Log().Report(kLogStatus, "Checking \"%s\"", docPath.c_str());
            if (!checker.Check(docPath)) result = 0;
        }
    }
    ui.ReloadMessages(true);
    return result;
}

}  // namespace sl
