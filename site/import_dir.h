// Import directory: a new project made of the HTML documents of a local
// directory and the files they use.
#pragma once

#include <string>

namespace sl {

class CDoc;
class CSndMgr;
struct ProjectSettings;

// The new-project record prefilled from the open project (its name and file,
// the current target and its site URL as home page URL).
ProjectSettings PrefillImportSettings(const CDoc& doc, int mode);
// Creates the project from `settings` and adds every document of
// `directory` whose name ends in one of the HTML editor's extensions.
// 1 when documents were imported; 0 (the open project stays) when the
// directory holds none.
// `sounds` (may be null) plays "Refresh complete" at the end.
[[nodiscard]] int ImportDirectory(CDoc& doc, const ProjectSettings& settings, const std::string& directory,
                                  CSndMgr* sounds);

}  // namespace sl
