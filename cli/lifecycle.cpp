#include "cli/lifecycle.h"

#include "app/cconfig.h"
#include "html/tag_table.h"
#include "project/cdoc.h"
#include "cli/cli.h"

#include <memory>
#include <utility>

namespace sl::cli {
namespace {
std::unique_ptr<CHtmlTagList> g_tagTable;
}  // namespace

namespace {
// The open project of the command line; destroying it saves it when it has a file.
std::unique_ptr<CDoc>& cliProject() {
    static std::unique_ptr<CDoc> project;
    return project;
}
}  // namespace

LifecycleHooks CliLifecycleHooks(Context& ctx) {
    LifecycleHooks hooks;
    hooks.loadTagTable = [&ctx] {
        g_tagTable = std::make_unique<CHtmlTagList>(
            App().config->programDirectory(), ctx.readOnly ? TagFileWrite::Never : TagFileWrite::WhenMissingOrOld);
        InstallTagList(g_tagTable.get());
    };
    hooks.destroyTagTable = [] {
        InstallTagList(nullptr);
        g_tagTable.reset();
    };
    hooks.createProject = [] {
        cliProject() = std::make_unique<CDoc>(*App().config, *App().ui);
        cliProject()->Create();
        App().project = cliProject().get();
    };
    hooks.destroyProject = [&ctx] {
        // Saved here rather than by the destructor, so that a failed save fails the command.
        if (CDoc* doc = cliProject().get(); doc && !doc->FilePath().empty()) {
            if (!std::exchange(ctx.projectSavedLast, false) && !doc->Save()) {
                Fail("cannot save the project " + doc->FilePath());
                ctx.projectSaveFailed = true;
            }
            doc->Create();
        }
        App().project = nullptr;
        cliProject().reset();
    };
    hooks.projectDirectory = [] { return App().project ? App().project->ProjectDirectory() : std::string(); };
    return hooks;
}

}  // namespace sl::cli
