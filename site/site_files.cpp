/*
 * Walks a directory tree and returns its plain files as relative paths. ListSiteFiles makes a
 * TreeWalk for a single call, and walk() calls itself per folder, passing down the relative path
 * that prefixes each name.
 */
#include "site/site_files.h"

#include "base/paths.h"

#include <algorithm>
#include "platform/dir_list.h"
#include <memory>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace sl {
namespace {

// Compares the whole relative path, so "preview/" at the top matches but "docs/preview/" does not.
bool isProgramFolder(const std::string& relative) { return relative == "preview/" || relative == "cleaned/"; }

class TreeWalk {
public:
    TreeWalk(std::string top, ImportDepth depth) : top_(std::move(top)), depth_(depth) {}

    std::vector<std::string> Run() {
        walk("");
        // Moves the list out, so an instance serves one run.
        return std::move(files_);
    }

private:
    // `relative` is the folder's path under the top, "" or ending in "/".
    void walk(const std::string& relative) {
        const std::string dir = top_ + relative;
        struct stat st {};
        // stat follows links, so a linked folder has its target's device and inode. The failed
        // insert then ends loops; an unreadable folder just adds nothing.
        if (::stat(dir.c_str(), &st) != 0 || !walked_.insert({st.st_dev, st.st_ino}).second) return;
        std::vector<std::string> names, folders;
        {
            // The block ends the listing before walk() recurses, so open listings don't pile up
            // with depth.
            DirList list(dir);
            for (const DirEntry& entry : list) {
                const std::string& name = entry.name;
                if (!IsPlainFileName(name)) continue;
                if (entry.type == DirEntryType::File) {
                    names.push_back(name);
                } else if (entry.type == DirEntryType::Directory && depth_ == ImportDepth::WholeTree &&
                           name.front() != '.' && !isProgramFolder(relative + name + "/")) {
                    folders.push_back(name);
                }
            }
        }
        // The listing's own order depends on the file system; a sorted one
        // gives the same project on every machine.
        std::sort(names.begin(), names.end());
        std::sort(folders.begin(), folders.end());
        for (const std::string& name : names) files_.push_back(relative + name);
        for (const std::string& folder : folders) walk(relative + folder + "/");
    }

    const std::string top_;
    const ImportDepth depth_;
    std::vector<std::string> files_;
    std::set<std::pair<dev_t, ino_t>> walked_;
};

}  // namespace

std::vector<std::string> ListSiteFiles(const std::string& directory, ImportDepth depth) {
    return TreeWalk(DirectoryEnding(directory), depth).Run();
}

}  // namespace sl
