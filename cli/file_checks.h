// Checks on the files a command names, before it reads or writes them.
#pragma once

#include <string>

namespace sl::cli {

// False, with "cannot read "x": Is a directory" (or a named pipe, a device,
// a socket) on stderr, when the path exists and is no regular file. A
// missing file passes: the command reports it in its own words.
[[nodiscard]] bool RegularOrMissing(const std::string& path);
// False, with both named on stderr, when `destination` is the file `source`
// itself (symbolic links and ".." resolved, hard links found).
[[nodiscard]] bool DistinctFiles(const std::string& source, const std::string& destination);

}  // namespace sl::cli
