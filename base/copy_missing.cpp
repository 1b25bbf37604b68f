#include "base/copy_missing.h"

#include "base/atomic_file.h"
#include "base/copy_bytes.h"
#include "base/paths.h"
#include "platform/dir_list.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace sl {
namespace {

enum class Placed {
    Copied,
    AlreadyThere,
    Failed
};

// Writes the copy under a private name, then links it to the target's name:
// link() refuses an existing name, so a file made meanwhile is kept.
Placed copyFile(const std::string& from, const std::string& to) {
    UniqueFd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) return Placed::Failed;
    const std::string temp = SiblingTempPath(to);
    UniqueFd target(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (target.get() < 0) return Placed::Failed;
    bool written = CopyBytes(source.get(), target.get());
    written = target.Close() && written;
    Placed placed = Placed::Failed;
    if (written) {
        if (::link(temp.c_str(), to.c_str()) == 0)
            placed = Placed::Copied;
        else if (errno == EEXIST)
            placed = Placed::AlreadyThere;
    }
    ::unlink(temp.c_str());
    return placed;
}

bool isDirectoryHere(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool existsHere(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

void copyTree(const std::string& from, const std::string& to, CopyMissingResult& result) {
    DirList list(from);
    if (!list.isOpen()) {
        result.failed.push_back(to);
        return;
    }
    for (const DirEntry& entry : list) {
        const std::string& name = entry.name;
        const std::string source = from + name;
        const std::string target = to + name;
        // The shipped side may use links; the user's side is judged as it is.
        struct stat st;
        if (::stat(source.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (!existsHere(target) && ::mkdir(target.c_str(), 0755) != 0 && errno != EEXIST) {
                result.failed.push_back(target + "/");
                continue;
            }
            // A file or a link where the directory would go belongs to the
            // user; nothing is written through it.
            if (isDirectoryHere(target)) copyTree(source + "/", target + "/", result);
        } else if (S_ISREG(st.st_mode) && !existsHere(target)) {
            switch (copyFile(source, target)) {
                case Placed::Copied: ++result.copied; break;
                case Placed::AlreadyThere: break;
                case Placed::Failed: result.failed.push_back(target); break;
            }
        }
    }
}

}  // namespace

CopyMissingResult CopyMissingFiles(const std::string& from, const std::string& to) {
    CopyMissingResult result;
    const std::string target = DirectoryEnding(to);
    // The top may itself be a link to where the user keeps the files.
    struct stat st;
    if (::stat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        result.failed.push_back(target);
        return result;
    }
    copyTree(DirectoryEnding(from), target, result);
    return result;
}

}  // namespace sl
