// Helpers of the project-operation commands: opening the project named on
// the command line, printing the problems of the latest log.
#pragma once

#include "cli/cli.h"

#include <cstdio>
#include <string>

namespace sl {
class CDoc;
}

namespace sl::cli {

// Opens the file as the command line's project (saved when the command
// ends); null, with the reason on stderr, when it cannot be read.
[[nodiscard]] CDoc* OpenCliProject(const std::string& path);
// Whether the command changes the project it opens: such a command holds
// the project's lock from the open to its end; one that only reads does not.
void SetCliProjectChanges(bool allowed);
// Takes the lock of the project file `path` for the rest of the command
// (a command that makes or replaces one); false, with the reason on stderr,
// when another program holds it.
[[nodiscard]] bool LockCliProject(const std::string& path);
// False, with both named on stderr, when `out` is the project file or one
// of the files it lists other than the pages it generated: an output never
// replaces what it is made from.
[[nodiscard]] bool NotAProjectFile(const CDoc& doc, const std::string& out);
// Leaves the command line's project without saving it when the command
// ends: for commands that only read it, and after an import that saved it.
void CloseCliProjectUnsaved();
// Prints the errors and warnings of the log on `to`; returns how many.
int PrintLoggedProblems(std::FILE* to = stdout);
// How many errors (not warnings) the log holds.
int LoggedErrorCount();

}  // namespace sl::cli
