/*
 * Registers a callback that expands a page through ExpandMacros with its default durability.
 */
#include "html/page_expander.h"

#include "app/macro_expander.h"
#include "app/paths.h"
#include "app/registry.h"
#include "html/macros.h"
#include "project/cdoc.h"

namespace sl {

void InstallPageExpander() {
    InstallMacroExpander([](const std::string& source, const std::string& destination) {
        // Looked up at each call rather than at installation, so a project opened later is
        // respected.
        std::string dir;
        if (App().project && App().project->IsOpen()) dir = App().project->ProjectDirectory();
        if (dir.empty()) dir = DirectoryPart(source);
        return ExpandMacros(source, destination, dir);
    });
}

}  // namespace sl
