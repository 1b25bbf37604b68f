// Names that leave this computer: checks on what the upload sends to an FTP
// server or a shell, and the quoting of a path for the shell.
#pragma once

#include <string>
#include <string_view>

namespace sl {

// True when the text can travel inside one FTP command line: no carriage
// return, line feed or NUL (each would end the command early and start
// another one of the server's choosing).
[[nodiscard]] bool FitsCommandLine(std::string_view text);
// A remote file name the upload can store: a plain name that fits a command line.
[[nodiscard]] bool IsSendableFileName(std::string_view name);

// The path as one word of a POSIX shell command line. A path of ordinary
// characters (letters, digits and "/._-+~@%=:,") is given as it is; any
// other is put in single quotes, each quote inside written as '\''.
[[nodiscard]] std::string ShellWord(std::string_view path);

}  // namespace sl
