#include "cli/lifecycle.h"

namespace sl::cli {

LifecycleHooks CliLifecycleHooks(Context&) {
    LifecycleHooks hooks;
    return hooks;
}

}  // namespace sl::cli
