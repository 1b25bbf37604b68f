// The operations that change many entries at once: adding documents with
// the files they use, adding folders and files, and carrying target and
// folder directory changes over to the entries.
#pragma once

#include "project/target.h"

#include <string>
#include <vector>

namespace sl {

class CDoc;
class CHtmlDoc;
class CRefList;
class CStatusWin;

// The path without the project directory when it lies under it (bytes
// compared exactly: this file system keeps case), otherwise its file name.
[[nodiscard]] std::string RelativePartOf(const CDoc& doc, const std::string& path);

// Whether adding a document moves the status window's progress bar.
enum class AddProgress {
    Hidden,
    Shown
};

// Adds the read document to the current target with an entry for every
// file and address it uses (level + 1). Nothing happens when the target
// already holds the document. A file is found from the page's directory
// ("/" from the project directory) and must lie in the project directory
// or be copied there; its server and publication names keep its path under
// the project directory. An entry whose texts do not fit is left out (the
// document itself, when its own texts do not fit), with a report.
// `documentPosition`, when given, receives the document entry's order
// position, or -1 when none was added.
void AddDocumentWithDependencies(CDoc& doc, int level, CHtmlDoc& html, const CRefList& refs, CStatusWin* sink,
                                 AddProgress progress, int* documentPosition = nullptr);
// Adds every file the document includes through the include macro as a
// document of its own, never published by itself.
void AddIncludedDocuments(CDoc& doc, int level, CHtmlDoc& html, const CRefList& refs, CStatusWin* sink);
// Adds HTML documents with their dependencies; without a list the file
// chooser asks for them. False when the chooser was cancelled.
[[nodiscard]] bool AddDocuments(CDoc& doc, const std::vector<std::string>* files = nullptr);
// A new folder after the entry at `pos`, edited in the folder properties
// dialog first. True when it was added.
[[nodiscard]] bool AddFolder(CDoc& doc, int pos);
// Files chosen in the file chooser, placed directly after the folder at
// `folderPos`; `files` stands in for the chooser when given. False when
// there is no entry at `folderPos` or the chooser was cancelled.
[[nodiscard]] bool AddFiles(CDoc& doc, int folderPos, const std::vector<std::string>* files = nullptr);

// After the target properties were confirmed: the entries follow the
// target's new name and directories.
void TargetPropertiesChanged(CDoc& doc, int targetSlot, const Target& old);
// After the folder properties were confirmed: the folder's files follow a
// changed server or publication directory.
void FolderPropertiesChanged(CDoc& doc, int pos, const std::string& oldServerName, const std::string& oldPublishName);

}  // namespace sl
