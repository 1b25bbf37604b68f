#include "ui/projwin/unavailable.h"

#include "app/clog.h"

namespace sl::ui::proj {
namespace {

int unavailable(const char* what) {
    Log().Report(18, "%s is not available in this build of %s.", what, kProductName);
    return 0;
}

}  // namespace

int NewProjectUnavailable() { return unavailable("Creating a new project"); }
int ImportDirectoryUnavailable() { return unavailable("Importing a directory as a new project"); }
int ImportWebSiteUnavailable() { return unavailable("Importing a web site as a new project"); }
int NewTargetUnavailable() { return unavailable("Adding a publication target"); }
int PropertiesUnavailable() { return unavailable("The properties dialog"); }
int StatisticsUnavailable() { return unavailable("The project statistics"); }
int PreferencesUnavailable() { return unavailable("The preferences dialog"); }
int ProjectPreferencesUnavailable() { return unavailable("The project preferences dialog"); }

}  // namespace sl::ui::proj
