/*
 * Brings the local preview copies of one target up to date. For each slot in use, Run asks
 * PreviewPath, which both decides whether a copy is due and works out its place. Run then makes
 * the directory and copies the file, going through an expanded copy when it is HTML. Freshness is
 * judged from file times alone, so a second run copies just what has changed since.
 */
#include "publish/cpreview.h"

#include "base/clog.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "project/cdoc.h"
#include "base/file_kinds.h"
#include "publish/local_copy.h"

namespace sl {

CPreview::CPreview(CDoc& project, int target, UiServices& ui) : project_(project), ui_(ui), target_(target) {}

std::string CPreview::HomePage() const {
    return project_.PreviewDirectory() + project_.GetTarget(target_).homePageLocal.str();
}

// False covers an excluded entry, a missing file, a place that cannot be derived and a copy that
// is current; `path` may have been overwritten even then.
bool CPreview::PreviewPath(const CDocEntry& entry, std::string& path) {
    if (entry.kind == kKindTarget || entry.kind == kKindFolder || entry.kind == kKindUrl || entry.freeSlot ||
        entry.target != target_)
        return false;
    const long long localTime = FileTime(entry.path());
    if (localTime < 0) {
        Log().Report(kLogError, "Can't find file \"%s\" for previewing", entry.path().c_str());
        return false;
    }
    const Target& t = project_.GetTarget(target_);
    const std::string previewDir = project_.PreviewDirectory();
    const std::string publishDir = t.publishDir.str();
    const std::string remoteDir = t.remoteDir.str();
    path = previewDir;
    // The publication path is tried before the server path. The matching prefix is cut off and the
    // rest put under the preview: with publishDir "/out/", the name "/out/img/a.gif" gives the
    // preview directory plus "img/a.gif".
    if (!entry.publishName().empty() && !publishDir.empty() && StartsWithNoCase(entry.publishName(), publishDir)) {
        path += entry.publishName().substr(publishDir.size());
    } else {
        if (entry.serverName().empty() || remoteDir.empty() || !StartsWithNoCase(entry.serverName(), remoteDir))
            return false;
        path += entry.serverName().substr(remoteDir.size());
    }
    // The rest of a path may climb with ".."; the copy stays in the preview.
    if (!LiesInside(path, previewDir)) return false;
    path = NormalisePath(path);
    const long long copyTime = FileTime(path);
    // A negative time means there is no copy yet. Equal times count as current.
    return copyTime < 0 || copyTime < localTime;
}

bool CPreview::Run() {
    WaitCursorScope wait(ui_);
    for (int i = 0; i < project_.SlotCount(); ++i) {
        const CDocEntry* e = project_.Slot(i);
        if (!e || e->freeSlot) continue;
        Log().Report(kLogDetail, "Checking file \"%s\" for preview", e->path().c_str());
        std::string path;
        if (!PreviewPath(*e, path)) {
            Log().Report(kLogDetail, "File \"%s\" not processed for preview", e->path().c_str());
            continue;
        }
        if (!MakeDirectories(DirectoryPart(path))) {
            Log().Report(kLogError, "%s\r\n\"%s\"", "Unable to create file", path.c_str());
            continue;
        }
        Log().Report(kLogDetail, "Sending file \"%s\" for preview as \"%s\"", e->path().c_str(), path.c_str());
        ExpansionCopy expanded(project_.ProjectDirectory());
        std::string source = e->path();
        if (FileClassOf(e->path()) == kClassHtml) {
            if (!expanded.Expand(e->path())) {
                Log().Report(kLogError | kLogBox, "Problems replacing macros in\r\n%s, file not published",
                             e->path().c_str());
                // A failed expansion ends the whole run, while a failed directory or copy costs
                // just its own file.
                return false;
            }
            source = expanded.path();
        }
        if (!CopyFile(source, path)) Log().Report(kLogError, "%s\r\n\"%s\"", "Unable to create file", path.c_str());
    }
    return true;
}

}  // namespace sl
