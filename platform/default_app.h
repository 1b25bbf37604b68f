// The desktop's default application for a file: its MIME type and default
// .desktop entry from xdg-mime, the program and arguments from the entry's
// Exec line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sl {

struct RegisteredProgram {
    std::string program;  // an absolute path when found on PATH
    std::vector<std::string> arguments;  // the arguments after the program, the file among them
};

// False when the file's type is unknown or no application is registered
// for it (or xdg-mime is not installed).
bool DefaultApplicationFor(const std::string& path, RegisteredProgram& out);

// Splits a .desktop Exec value into words (quoting and escapes as the
// Desktop Entry format has them) and puts `file` where %f, %F, %u or %U
// stand, or after the last word when none does. Other field codes are
// dropped; "%%" is a percent sign. Empty when the value cannot be parsed.
std::vector<std::string> ExpandDesktopExec(std::string_view exec, const std::string& file);

// The Exec value of a .desktop file's [Desktop Entry] group ("" when the
// file is missing, hidden or has none).
std::string DesktopEntryExec(const std::string& desktopFilePath);

// The .desktop file for an application id, searched in $XDG_DATA_HOME and
// $XDG_DATA_DIRS (their "applications" folders); "" when none is there.
std::string FindDesktopEntry(const std::string& desktopId);

// The absolute path of a program name found on $PATH ("" when absent); a
// name with a "/" is returned as it is.
std::string FindOnPath(const std::string& name);

}  // namespace sl
