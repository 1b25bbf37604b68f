// Cleaning the project directory: the files it holds that the project does
// not use, and their deletion (with an optional backup copy).
#pragma once

#include <string>
#include <vector>

namespace sl {

class CDoc;

// The names of the regular files of the project directory that no live
// entry names, by real path: never the project file or its ".bak" copy,
// the program's own "korbinet." files, hidden files, or a link to a file
// outside the directory. Sorted, case as found on disk.
[[nodiscard]] std::vector<std::string> CleanCandidates(const CDoc& doc);
// Deletes the named files of the project directory (names that are not
// candidates are passed over); with `backup` each is first copied into
// "cleaned/". Stops at the first failed copy. True when all went.
[[nodiscard]] bool DeleteCleanedFiles(CDoc& doc, const std::vector<std::string>& names, bool backup);
// The whole command: the list, the "Files to be deleted" dialog, deletion.
bool CleanProjectDirectory(CDoc& doc);

}  // namespace sl
