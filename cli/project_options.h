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
// the reason in `error`, when a value is malformed or does not fit its field.
bool TakeProjectOptions(Options& options, ProjectSettings& settings, std::string& error);

}  // namespace sl::cli
