#include "cli/file_checks.h"

#include "base/paths.h"
#include "cli/cli.h"

#include <sys/stat.h>

namespace sl::cli {

bool RegularOrMissing(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
    const char* kind = S_ISDIR(st.st_mode)                          ? "Is a directory"
                       : S_ISFIFO(st.st_mode)                       ? "Is a named pipe"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "Is a device"
                       : S_ISSOCK(st.st_mode)                       ? "Is a socket"
                                                                    : "Is no regular file";
    Fail("cannot read \"" + path + "\": " + kind);
    return false;
}

bool DistinctFiles(const std::string& source, const std::string& destination) {
    if (!IsSameFile(source, destination)) return true;
    Fail("\"" + destination + "\" is \"" + source + "\" itself: a command does not write over a file it reads");
    return false;
}

}  // namespace sl::cli
