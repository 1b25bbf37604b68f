#pragma once

#include "app/registry.h"
#include "cli/cli.h"

namespace sl::cli {

// The start-up and shutdown steps of the command line: no windows, no
// splash; a command opens the project it names.
[[nodiscard]] LifecycleHooks CliLifecycleHooks(Context& ctx);

}  // namespace sl::cli
