// The options that fill a project's settings record; every command that
// creates a project takes them.
#pragma once

#include "cli/cli.h"
#include "project/cdoc.h"

#include <string>

namespace sl::cli {

// The options' help text, one line each.
extern const char* const kProjectOptionsHelp;

// Fills `settings.target` (starting from the configuration's current FTP and
// Telnet setups and upload defaults) from the options present. False, with
// the reason on stderr, when a value is malformed or does not fit its field.
[[nodiscard]] bool TakeProjectOptions(Options& options, ProjectSettings& settings);

// Stores the project file named on the command line in `settings.path`:
// made absolute, with ".prj" when it has no extension. False, with the
// reason on stderr, when the path does not fit the field.
[[nodiscard]] bool TakeProjectPath(const std::string& given, ProjectSettings& settings);

}  // namespace sl::cli
