// Project-window commands whose operation is not part of this build of the
// program. Each one tells the user so (a warning with the message box) and
// gives 0, so the command ends as if the operation had failed.
#pragma once

namespace sl::ui::proj {

int ImportWebSiteUnavailable();

}  // namespace sl::ui::proj
