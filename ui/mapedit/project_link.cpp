/*
 * Connects the map editor's callbacks to the registry's open project. Each callback looks the
 * project up when it is called, so the services can be made before a project is opened and follow
 * a later change of project.
 */
#include "ui/mapedit/project_link.h"

#include "app/registry.h"
#include "project/cdoc.h"
#include "project/copy_into_project.h"
#include "project/project_file.h"

namespace sl::ui {

MapEditorServices RegistryMapServices() {
    MapEditorServices services;
    services.project = [] {
        ProjectMapInfo info;
        CDoc* doc = App().project;
        if (!doc) return info;
        info.directory = doc->ProjectDirectory();
        info.open = !info.directory.empty();
        // CurrentTarget is asked only if a target exists; otherwise the site URL stays empty and
        // the map type 0.
        if (doc->TargetCount() > 0) {
            const Target& target = doc->CurrentTarget();
            info.siteUrl = target.siteUrl.str();
            info.mapType = target.mapType;
        }
        for (int i = 0; i < kMapUrls; ++i)
            if (std::string url = doc->MapUrl(i); !url.empty()) info.recentUrls.push_back(url);
        return info;
    };
    services.rememberUrl = [](const std::string& url) {
        if (CDoc* doc = App().project) doc->RememberMapUrl(url);
    };
    // Not forced, file name only; the picture path stays as chosen.
    services.copyIntoProject = [](const std::string& path) {
        CDoc* doc = App().project;
        if (!doc || !App().ui || path.empty()) return;
        std::string ignored;
        CopyIntoProject(*doc, *App().ui, path, ignored, CopyDecision::FollowPolicy, ResultPath::InsideProject);
    };
    return services;
}

}  // namespace sl::ui
