// The macro expansion that "View in browser" applies to a local HTML page
// before showing it. The HTML layer installs its expander at start-up.
#pragma once

#include <functional>
#include <string>

namespace sl {

// Expands the macro tags of `source` into `destination` (created or
// overwritten); non-zero on success, the reason reported otherwise.
using MacroExpander = std::function<int(const std::string& source, const std::string& destination)>;

void InstallMacroExpander(MacroExpander expander);
// The installed expander; empty when none was installed.
const MacroExpander& InstalledMacroExpander();

}  // namespace sl
