#include "site/check_project.h"

#include "base/clog.h"
#include "base/paths.h"
#include "base/status_win.h"
#include "base/ui_services.h"
#include "html/chtmldoc.h"
#include "project/cdoc.h"
#include "project/cgfx.h"
#include "base/file_kinds.h"

#include <unordered_map>

namespace sl {
namespace {

// What the check found out about one file; nothing on disk changes while
// it runs, so each file is examined once however often it is referenced.
struct FileState {
    bool exists = false;
    bool readable = true;  // for pictures: loads as an image
};

}  // namespace

int CheckProject(CDoc& doc) {
    UiServices& ui = doc.ui();
    Log().StartNew();
    Log().Report(kLogStatus, "Begin check project for errors");
    int result = 1;
    {
        CStatusWin status(ui);
        status.ShowProgress(true);
        status.SetTitle("Checking project");
        const std::string projectDir = doc.ProjectDirectory();
        std::unordered_map<std::string, FileState> known;
        const int n = doc.SlotCount();
        for (int i = 0; i < n; ++i) {
            status.SetProgress(i + 1, n);
            const CDocEntry* e = doc.Slot(i);
            if (e->kind != kKindDocument || e->freeSlot) continue;
            const std::string docPath = e->path();
            Log().Report(kLogStatus, "Checking \"%s\"", docPath.c_str());
            CHtmlDoc html(docPath);
            if (!html.IsOk()) continue;
            status.SetLine1("Verifying references");
            std::unique_ptr<CRefList> refs = html.References();
            const std::string docName = FileNamePart(docPath);
            for (const CRef& ref : *refs) {
                std::string v = ref.value;
                if (IsExternalReference(v) || (!v.empty() && v[0] == '#') || v.find('/') != std::string::npos)
                    continue;
                const std::size_t hash = v.find('#');
                if (hash != std::string::npos) v.resize(hash);
                const std::size_t slash = v.find_last_of('\\');
                const std::string name = slash == std::string::npos ? v : v.substr(slash + 1);
                const std::string path = projectDir + name;
                status.SetLine2(name);
                auto [it, isNew] = known.try_emplace(path);
                FileState& state = it->second;
                if (isNew) {
                    state.exists = !name.empty() && FileExists(path);
                    if (state.exists && FileClassOf(path) == kClassImage) state.readable = CGfx(path, true).IsValid();
                }
                if (!state.exists) {
                    Log().Report(kLogWarning, "File: %s Pos: %ld Missing file \"%s\" in %s in %s", docPath.c_str(),
                                 static_cast<long>(ref.position), path.c_str(), ref.description.c_str(),
                                 docName.c_str());
                    result = 0;
                } else if (!state.readable) {
                    Log().Report(kLogWarning, "File: %s Pos: %ld Unreadable graphics file \"%s\" in %s in %s",
                                 docPath.c_str(), static_cast<long>(ref.position), path.c_str(),
                                 ref.description.c_str(), docName.c_str());
                    result = 0;
                }
                ui.PumpMessages();
            }
        }
    }
    ui.ReloadMessages(true);
    return result;
}

}  // namespace sl
