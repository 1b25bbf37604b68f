/*
 * Holds the program's one ShellActions, built on first use, initially empty.
 */
#include "ui/shell.h"

namespace sl::ui {

ShellActions& Shell() {
    static ShellActions actions;
    return actions;
}

}  // namespace sl::ui
