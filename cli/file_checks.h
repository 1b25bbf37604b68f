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

// True when a site page may be written to `path`: a new file, or a page
// this program generated before (its "generated automatically" comment
// leads the file); any other regular file only with `force`. Anything but
// a regular file is refused whatever `force` says. The reason goes to stderr.
[[nodiscard]] bool MayWriteSitePage(const std::string& path, bool force);

}  // namespace sl::cli
