// The window-free side of the program's file dialog: the filter's types and
// masks, the entries of a directory or of the drive level (the mounted
// volumes of platform/mounted_volumes.h stand for drives), and the recently
// chosen directories.
#pragma once

#include "platform/mounted_volumes.h"

#include <string>
#include <string_view>
#include <vector>

namespace sl::ui {

// One "description|pattern|" pair of a filter; the pattern's masks are
// separated by "," (";" is taken as well).
struct FileType {
    std::string description;
    std::string pattern;
    std::vector<std::string> masks;
};

std::vector<FileType> ParseFileFilter(std::string_view filter);
// The masks of a pattern; "*.*" when it names none.
std::vector<std::string> SplitMasks(std::string_view pattern);
// The wildcard test of a mask against a file name: "*" and "?" as usual,
// letters compared ignoring ASCII case, "*.*" matches every name and "*."
// only names without a dot.
bool MaskMatches(std::string_view mask, std::string_view name);
// The type to select at opening: the first whose pattern is "*" followed
// by the file's extension, else 0.
int TypeForFile(const std::vector<FileType>& types, std::string_view file);

// Icon numbers of the list.
enum FileIcon : int {
    kFileIconNetwork = 1000,
    kFileIconFloppy = 1001,
    kFileIconRemovable = 1002,
    kFileIconFixed = 1003,
    kFileIconCdrom = 1004,
    kFileIconDirectory = 1005,
    kFileIconProgram = 1006,
    kFileIconFile = 1007,
    kFileIconParent = 1008,
};

struct FileEntry {
    enum Kind : int {
        kDrive = 0,
        kParent = 1,
        kDirectory = 2,
        kFile = 3
    };
    int kind = kFile;
    int icon = kFileIconFile;
    std::string name;  // a drive's mount point; empty for the parent entry
    std::string label;  // what the list shows
};

// The drive icon of a volume's kind (a RAM drive has the fixed disk's).
[[nodiscard]] int DriveIconOf(VolumeKind kind);
// The volume whose mount point is the longest prefix of the directory.
[[nodiscard]] const MountedVolume* VolumeOf(const std::vector<MountedVolume>& volumes, const std::string& directory);

// The entries of a directory (with its "/"): the parent entry, the
// subdirectories that do not begin with ".", then the files that one of the
// masks matches (each once; names beginning with "." are left out); sorted
// by kind, then name.
std::vector<FileEntry> ListDirectory(const std::string& directory, const std::vector<std::string>& masks);
// The drive level: one entry a volume, shown by its display name.
std::vector<FileEntry> ListDrives(const std::vector<MountedVolume>& volumes);

// The ten directories most recently chosen, most recent first, for the
// whole process.
class RecentDirectories {
public:
    static constexpr std::size_t kMax = 10;
    static RecentDirectories& Process();
    // Puts the directory first unless it is already in the list.
    void Remember(const std::string& directory);
    const std::vector<std::string>& list() const { return dirs_; }
    void Clear() { dirs_.clear(); }

private:
    std::vector<std::string> dirs_;
};

// The directory part of a typed name ("" when it has none), the name with
// its directory ending for a directory.
std::string WithSeparator(std::string directory);
// Where a typed name leads: a name beginning with "/" is a full path, "~/"
// starts in the home directory, any other name is taken inside `directory`.
std::string ResolveTypedName(const std::string& directory, std::string_view name);
// The first of the comma-separated names of the name box, blanks trimmed.
std::string FirstName(std::string_view text);
std::vector<std::string> AllNames(std::string_view text);

}  // namespace sl::ui
