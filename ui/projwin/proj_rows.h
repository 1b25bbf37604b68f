// The rows of the two project views, computed from the project alone: the
// folder view's containers (targets, folders, documents) with each target's
// folders and documents sorted, and a container's children for the
// document view, grouped by kind and sorted by file name.
#pragma once

#include <string>
#include <vector>

namespace sl {
class CDoc;
}

namespace sl::ui::proj {

struct FolderRow {
    int position;  // order position
    int kind;  // 0 target, 1 folder, 2 HTML document
    int level;
};

// Within each target the rows after the target's row are sorted by the
// file name of a document's path or a folder's name, byte for byte.
std::vector<FolderRow> FolderRows(const CDoc& doc);

// The text of a folder-view row.
std::string FolderRowText(const CDoc& doc, int position);

struct DocRow {
    int position;  // order position
    int kind;  // entry kind
    std::string key;  // "%d%s": the kind and the file name of the path
};

// The children of the container at `position`: entries one level below it
// up to the next entry at its level or above, in case-insensitive order of
// their keys (so kinds run 1, 10, 2, 3 ... 9).
std::vector<DocRow> ChildRows(const CDoc& doc, int position);

}  // namespace sl::ui::proj
