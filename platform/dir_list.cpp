/*
 * Reads one directory through a single open stream and tells what each name leads to. The
 * constructor opens the stream or keeps the errno value, Next then takes one name per call, and
 * the sorted helpers drain the list before ordering it by bytes. A definite type that comes with
 * the name is used directly; otherwise Next asks Status, which costs another system call. A
 * directory that did not open yields no entries.
 */
#include "platform/dir_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace sl {
namespace {

DirEntryType typeOfMode(mode_t mode) {
    if (S_ISREG(mode)) return DirEntryType::File;
    if (S_ISDIR(mode)) return DirEntryType::Directory;
    return DirEntryType::Other;
}

}  // namespace

DirList::DirList(const std::string& directory) {
    dir_ = ::opendir(directory.c_str());
    if (!dir_) error_ = errno;
}

DirList::~DirList() {
    if (dir_) ::closedir(dir_);
}

bool DirList::Next(DirEntry& entry) {
    if (!dir_) return false;
    while (const dirent* e = ::readdir(dir_)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        entry.name = e->d_name;
        switch (e->d_type) {
            case DT_REG: entry.type = DirEntryType::File; break;
            case DT_DIR: entry.type = DirEntryType::Directory; break;
            case DT_FIFO:
            case DT_CHR:
            case DT_BLK:
            case DT_SOCK: entry.type = DirEntryType::Other; break;
            default: {
                // A link, or a file system that does not say: ask for what the name leads to.
                struct stat st {};
                // entry.name is already set, which Status needs. A link to a folder thus counts as
                // Directory, and a link to nothing as Missing.
                entry.type = Status(entry, st) ? typeOfMode(st.st_mode) : DirEntryType::Missing;
                break;
            }
        }
        return true;
    }
    return false;
}

bool DirList::Status(const DirEntry& entry, struct stat& out) const {
    if (!dir_) return false;
    // The name is resolved against the open directory, so its path need not be kept; the flag 0
    // follows links.
    return ::fstatat(::dirfd(dir_), entry.name.c_str(), &out, 0) == 0;
}

std::vector<DirEntry> SortedDirectoryEntries(const std::string& directory) {
    std::vector<DirEntry> entries;
    DirList list(directory);
    for (const DirEntry& e : list) entries.push_back(e);
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
}

std::vector<std::string> SortedFileNames(const std::string& directory) {
    std::vector<std::string> names;
    DirList list(directory);
    for (const DirEntry& e : list)
        if (e.type == DirEntryType::File) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace sl
