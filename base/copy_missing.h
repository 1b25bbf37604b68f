// Filling a directory with the files another one holds, without touching
// anything that is already there.
#pragma once

#include <string>
#include <vector>

namespace sl {

struct CopyMissingResult {
    int copied = 0;  // files written
    std::vector<std::string> failed;  // targets that could not be made
};

// Copies every regular file under `from` (directories with "/") that has no
// entry of the same name under `to`, making the directories on the way.
// An existing file, directory or link in `to` is never replaced or changed,
// even one that appears while the copy runs: each file is written under a
// private name and then linked into place, which fails rather than replaces.
// A file that could not be copied leaves nothing behind.
[[nodiscard]] CopyMissingResult CopyMissingFiles(const std::string& from, const std::string& to);

}  // namespace sl
