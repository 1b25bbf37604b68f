/*
 * Compares local paths and manages the short-lived expanded copy of a page, whose name is fixed on
 * construction, whose content comes from Expand and whose file is deleted by the destructor, so
 * the object must outlive every use of that file.
 */
#include "publish/local_copy.h"

#include "base/paths.h"
#include "html/macros.h"

#include <cstdio>
#include <sys/stat.h>

namespace sl {

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    // A path that stat cannot examine gives false, even when both strings are equal.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool LiesInside(const std::string& path, const std::string& directory) {
    if (directory.empty()) return false;
    return IsInsideDirectory(NormalisePath(path), DirectoryEnding(NormalisePath(directory)));
}

std::string ExpansionCopyPath(const std::string& projectDirectory, int sender) {
    // The directory must already end in its separator: "/p/" with sender 2 gives
    // "/p/korbinet2.xfr".
    return projectDirectory + (sender == 0 ? std::string("korbinet") : "korbinet" + std::to_string(sender)) + ".xfr";
}

ExpansionCopy::ExpansionCopy(const std::string& projectDirectory, int sender)
    : projectDirectory_(projectDirectory), path_(ExpansionCopyPath(projectDirectory, sender)) {}

ExpansionCopy::~ExpansionCopy() { std::remove(path_.c_str()); }

// The copy lives only while it is sent, so it is not flushed to the disk.
int ExpansionCopy::Expand(const std::string& source) {
    return ExpandMacros(source, path_, projectDirectory_, Durability::Scratch);
}

}  // namespace sl
