// Helpers of the project-operation commands: opening the project named on
// the command line, printing the problems of the latest log.
#pragma once

#include "cli/cli.h"

#include <string>

namespace sl {
class CDoc;
}

namespace sl::cli {

// Opens the file as the command line's project (saved when the command
// ends); null, with the reason on stderr, when it cannot be read.
CDoc* OpenCliProject(const std::string& path);
// Prints the errors and warnings of the log on stdout; returns how many.
int PrintLoggedProblems();
// How many errors (not warnings) the log holds.
int LoggedErrorCount();
std::string AbsolutePath(const std::string& path);

}  // namespace sl::cli
