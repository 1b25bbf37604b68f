// Import directory: a new project made of the HTML documents of a local
// directory (and, unless told otherwise, of its sub-folders) and the files
// they use.
#pragma once

#include "site/site_files.h"

#include <string>

namespace sl {

class CDoc;
class CSndMgr;
struct ProjectSettings;

// The new-project record prefilled from the open project (its name and file,
// the current target and its site URL as home page URL).
[[nodiscard]] ProjectSettings PrefillImportSettings(const CDoc& doc, int mode);

// True when the project file lies in `directory` itself: the project
// directory is the site's top folder, from which every server and
// publication name is taken, so a project file anywhere else would leave
// the imported pages outside its project.
[[nodiscard]] bool ProjectFileFitsImport(const std::string& projectFile, const std::string& directory);

// Creates the project from `settings` and adds every document of
// `directory` (and its sub-folders, by `depth`) whose name ends in one of
// the HTML editor's extensions. True when documents were imported and the
// project saved; false (the open project stays) when the directory holds
// none, or when the project file does not lie in the directory (reported),
// and false after reporting when the new project could not be saved.
// `sounds` (may be null) plays "Refresh complete" at the end.
[[nodiscard]] bool ImportDirectory(CDoc& doc, const ProjectSettings& settings, const std::string& directory,
                                   CSndMgr* sounds, ImportDepth depth = ImportDepth::WholeTree);

}  // namespace sl
