#include "cli/lifecycle.h"

#include "app/cconfig.h"
#include "html/tag_table.h"

#include <memory>

namespace sl::cli {
namespace {
std::unique_ptr<CHtmlTagList> g_tagTable;
}  // namespace

LifecycleHooks CliLifecycleHooks(Context&) {
    LifecycleHooks hooks;
    hooks.loadTagTable = [] {
        g_tagTable = std::make_unique<CHtmlTagList>(App().config->programDirectory());
        App().tagTable = g_tagTable.get();
    };
    hooks.destroyTagTable = [] {
        App().tagTable = nullptr;
        g_tagTable.reset();
    };
    return hooks;
}

}  // namespace sl::cli
