// The entries of the FTP window's two file lists and the rules that fill
// them: the host's directory listing, the local directories and the mounted
// volumes that stand at the drive level. Plain C++, no window.
#pragma once

#include "platform/mounted_volumes.h"

#include <string>
#include <vector>

namespace sl::ui {

enum EntryKind : int {
    kEntryDrive = 0,
    kEntryParent = 1,
    kEntryDirectory = 2,
    kEntryFile = 3
};

// Picture numbers of the list icons.
enum ListIcon : int {
    kIconNetworkDrive = 1000,  // network or CD-ROM/network drive
    kIconFloppy = 1001,
    kIconRemovable = 1002,
    kIconFixed = 1003,  // fixed disk and RAM drive
    kIconCdrom = 1004,
    kIconDirectory = 1005,
    kIconProgram = 1006,
    kIconFile = 1007,
    kIconParent = 1008,
};

struct ListEntry {
    int kind = kEntryFile;
    int icon = kIconFile;
    // The name on the disk or on the server (a volume: its mount point with "/").
    std::string name;
    // What the line shows; the name when empty.
    std::string label;
    const std::string& shown() const { return label.empty() ? name : label; }
};

// By kind (drive, parent, directories, files), then by the shown name,
// comparing bytes (case-sensitive).
void SortEntries(std::vector<ListEntry>& entries);

// The host's listing lines as entries: a line longer than 44 characters is
// a directory when it begins with "d" or "l", a file otherwise, named after
// its last word; shorter lines (a total line) are ignored. Outside "/" a
// parent entry comes first. Sorted.
std::vector<ListEntry> ParseFtpListing(const std::vector<std::string>& lines, bool root);

// The name shown for a local file: the first character as it is, the rest
// in lower case.
std::string LocalDisplayName(const std::string& name);

// "*.*" (and "*" or "") match every name; otherwise a shell pattern.
bool MatchesFilter(const std::string& name, const std::string& filter);

// The local directory's entries: the parent entry, every subdirectory not
// beginning with ".", every file matching the filter. Sorted.
std::vector<ListEntry> ReadLocalDirectory(const std::string& directory, const std::string& filter);

// The drive level: one entry a mounted volume, labelled "(mount point) kind"
// (the mount point without its "/" unless it is the root).
std::vector<ListEntry> VolumeEntries(const std::vector<MountedVolume>& volumes);
// The same for this system's mounted volumes.
std::vector<ListEntry> CurrentVolumes();

}  // namespace sl::ui
