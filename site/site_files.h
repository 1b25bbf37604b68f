// The files of a site kept in a local directory tree, as the directory
// import walks them.
#pragma once

#include <string>
#include <vector>

namespace sl {

// Which folders of the chosen directory give documents.
enum class ImportDepth {
    WholeTree,  // the directory and its sub-folders, but not hidden ones or the program's own
    TopOnly,  // the directory's own files alone
};

// The plain files under `directory` (with its "/") as paths relative to it:
// a folder's own files first, sorted by name, then each of its sub-folders
// in name order, depth first. Hidden folders (a name beginning with ".") are
// passed over, and so are the program's own folders at the top, "preview/"
// (preview copies of the pages) and "cleaned/" (files the clean command
// removed). A folder reached a second time through a link is not walked
// again.
std::vector<std::string> ListSiteFiles(const std::string& directory, ImportDepth depth);

}  // namespace sl
