/*
 * Keeps one process-wide expander in a function-local static, created on first use; installing
 * another replaces it.
 */
#include "app/macro_expander.h"

namespace sl {
namespace {

MacroExpander& slot() {
    static MacroExpander expander;
    return expander;
}

}  // namespace

void InstallMacroExpander(MacroExpander expander) { slot() = std::move(expander); }
const MacroExpander& InstalledMacroExpander() { return slot(); }

}  // namespace sl
