/*
 * Vets the paths a command is given before it opens them for real. A check that passes returns
 * true in silence; one that fails prints its reason through Fail and returns false, so the caller
 * needs only to stop. Nothing is remembered between calls: an answer holds for the file as it was
 * at that moment.
 */
#include "cli/file_checks.h"

#include "base/bfile.h"
#include "base/clog.h"
#include "base/paths.h"
#include "cli/cli.h"

#include <sys/stat.h>

namespace sl::cli {

bool RegularOrMissing(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes. Whatever makes stat fail
    // passes too, not only a missing file.
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
    const char* kind = S_ISDIR(st.st_mode)           ? "Is a directory"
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

bool MayWriteSitePage(const std::string& path, bool force) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return true;
    if (!S_ISREG(st.st_mode)) {
        Fail("cannot write \"" + path + "\": " + (S_ISDIR(st.st_mode) ? "Is a directory" : "Is no regular file"));
        return false;
    }
    if (force) return true;
    // The comment stands right after "<HTML>" in every page the program writes.
    const std::string marker = std::string("<!-- This document was generated automatically by ") + kProductName;
    std::string head(256, '\0');
    BFile in(path, O_RDONLY);
    const long n = in.isOpen() ? in.read(head.data(), head.size()) : -1;
    // Only the bytes read are searched: an empty file, or a marker ending past byte 256, needs
    // --force.
    if (n > 0 && head.substr(0, static_cast<std::size_t>(n)).find(marker) != std::string::npos) return true;
    Fail("\"" + path + "\" is not a page this program generated (--force replaces it)");
    return false;
}

}  // namespace sl::cli
