#include "site/check_project.h"

#include "base/clog.h"
#include "base/file_kinds.h"
#include "base/line_starts.h"
#include "base/paths.h"
#include "base/reference_paths.h"
#include "base/settings.h"
#include "base/status_win.h"
#include "base/ui_services.h"
#include "html/chtmldoc.h"
#include "project/cdoc.h"
#include "project/cgfx.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace sl {
namespace {

// What the check found out about one file; nothing on disk changes while
// it runs, so each file is examined once however often it is referenced.
struct FileState {
    bool exists = false;  // a file, or with the deep check a folder
    bool readable = true;  // for pictures: loads as an image
    std::string onDisk;  // the file found: the "%XX"-decoded name, or the name as written
};

class ProjectChecker {
public:
    ProjectChecker(CDoc& doc, CStatusWin& status, CheckDepth depth, const CheckFindingSink& each)
        : ui_(doc.ui()), status_(status), depth_(depth), projectDir_(doc.ProjectDirectory()), each_(each) {}

    // False when the document has a problem.
    bool Check(const std::string& docPath) {
        const AnchorScan scan = depth_ == CheckDepth::Deep ? AnchorScan::Gather : AnchorScan::Skip;
        CHtmlDoc html(docPath, nullptr, nullptr, scan);
        if (!html.IsOk()) return true;
        if (depth_ == CheckDepth::Deep) anchors_.try_emplace(docPath, html.Anchors().begin(), html.Anchors().end());
        status_.SetLine1("Verifying references");
        std::unique_ptr<CRefList> refs = html.References();
        lines_.reset();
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
        // The file as a browser finds it, and the name as written for the message.
        const std::string dir = DirectoryPart(docPath);
        std::string written = ResolveReference(v, dir, projectDir_);
        std::string path = ReferencedFile(v, dir, projectDir_);
        if (written.empty()) {
            // An address of its own kind ("javascript:"), or the page itself.
            if (depth_ == CheckDepth::Plain || HasSchemeOrHost(v) || !parts.path.empty()) return true;
            written = path = docPath;
        }
        status_.SetLine2(FileNamePart(written));
        const FileState& state = stateOf(path, written);
        const char* problem = nullptr;
        std::string named = written;
        if (!state.exists) {
            problem = "Missing file";
        } else if (!state.readable) {
            problem = "Unreadable graphics file";
        } else if (depth_ == CheckDepth::Deep && !parts.fragment.empty() && FileClassOf(state.onDisk) == kClassHtml &&
                   !hasAnchor(state.onDisk, parts.fragment)) {
            problem = "Missing anchor";
            named += "#" + std::string(parts.fragment);
        }
        if (!problem) return true;
        const long position = static_cast<long>(ref.position);
        Log().Report(kLogWarning, "File: %s Pos: %ld %s \"%s\" in %s in %s", docPath.c_str(), position, problem,
                     named.c_str(), ref.description.c_str(), FileNamePart(docPath).c_str());
        if (each_) {
            // The document's lines are read once, at its first problem.
            if (!lines_) lines_.emplace(docPath);
            const LineColumn at = lines_->Locate(position);
            each_({docPath, position, at.line, at.column,
                   std::string(problem) + " \"" + named + "\" in " + ref.description});
        }
        return false;
    }

    // `path` is the decoded name ("" when it may not be used), `written` the
    // name as the page spells it, tried as well for a file named that way.
    const FileState& stateOf(const std::string& path, const std::string& written) {
        auto [it, isNew] = known_.try_emplace(path + '\0' + written);
        FileState& state = it->second;
        if (isNew) {
            for (const std::string* name : {&path, &written}) {
                if (name->empty() || (name == &written && written == path)) continue;
                state.exists = FileExists(*name) || (depth_ == CheckDepth::Deep && DirectoryExists(*name));
                if (!state.exists) continue;
                state.onDisk = *name;
                break;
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
    const CheckFindingSink& each_;
    std::optional<LineStarts> lines_;  // of the document being checked
    std::unordered_map<std::string, FileState> known_;
    std::unordered_map<std::string, std::unordered_set<std::string>> anchors_;
};

}  // namespace

CheckDepth ConfiguredCheckDepth(const ConfigValues& values) {
    return values.deepCheck != 0 ? CheckDepth::Deep : CheckDepth::Plain;
}

int CheckProject(CDoc& doc, CheckDepth depth, const CheckFindingSink& each) {
    UiServices& ui = doc.ui();
    Log().StartNew();
    Log().Report(kLogStatus, "Begin check project for errors");
    int result = 1;
    {
        CStatusWin status(ui);
        status.ShowProgress(true);
        status.SetTitle("Checking project");
        ProjectChecker checker(doc, status, depth, each);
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
