/*
 * One helper builds the message from a phrase naming the operation, so a command here only
 * supplies that phrase.
 */
#include "ui/projwin/unavailable.h"

#include "app/clog.h"

namespace sl::ui::proj {
namespace {

int unavailable(const char* what) {
    Log().Report(18, "%s is not available in this build of %s.", what, kProductName);
    return 0;
}

}  // namespace

int ImportWebSiteUnavailable() { return unavailable("Importing a web site as a new project"); }

}  // namespace sl::ui::proj
