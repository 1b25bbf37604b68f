#include "ui/session/list_entry.h"

#include "base/paths.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace sl::ui {

void SortEntries(std::vector<ListEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const ListEntry& a, const ListEntry& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.shown() < b.shown();
    });
}

std::vector<ListEntry> ParseFtpListing(const std::vector<std::string>& lines, bool root) {
    std::vector<ListEntry> entries;
    if (!root) entries.push_back({kEntryParent, kIconParent, "", ""});
    for (const std::string& line : lines) {
        if (line.size() <= 44) continue;  // a "total" line and other short lines
        std::size_t space = line.rfind(' ');
        std::string name = space == std::string::npos ? line : line.substr(space + 1);
        // "." and ".." of a server that lists them would lead nowhere new.
        if (name.empty() || name == "." || name == "..") continue;
        bool directory = line[0] == 'd' || line[0] == 'l';
        entries.push_back({directory ? kEntryDirectory : kEntryFile, directory ? kIconDirectory : kIconFile, name, ""});
    }
    SortEntries(entries);
    return entries;
}

std::string LocalDisplayName(const std::string& name) {
    if (name.empty()) return name;
    return name.substr(0, 1) + AsciiLowerCopy(name.substr(1));
}

bool MatchesFilter(const std::string& name, const std::string& filter) {
    if (filter.empty() || filter == "*.*" || filter == "*") return true;
    return ::fnmatch(filter.c_str(), name.c_str(), 0) == 0;
}

std::vector<ListEntry> ReadLocalDirectory(const std::string& directory, const std::string& filter) {
    std::vector<ListEntry> entries;
    entries.push_back({kEntryParent, kIconParent, "", ""});
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return entries;
    while (dirent* d = ::readdir(dir)) {
        std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (::stat((directory + name).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (name[0] == '.') continue;
            entries.push_back({kEntryDirectory, kIconDirectory, name, LocalDisplayName(name)});
        } else if (MatchesFilter(name, filter)) {
            bool program = name.find(".EXE") != std::string::npos || name.find(".exe") != std::string::npos ||
                           (S_ISREG(st.st_mode) && (st.st_mode & 0111));
            entries.push_back({kEntryFile, program ? kIconProgram : kIconFile, name, LocalDisplayName(name)});
        }
    }
    ::closedir(dir);
    SortEntries(entries);
    return entries;
}

std::vector<ListEntry> VolumeEntries(const std::vector<MountedVolume>& volumes) {
    // Indexed by VolumeKind: network, floppy, removable, fixed, CD-ROM, RAM.
    constexpr int kIcons[] = {kIconNetworkDrive, kIconFloppy, kIconRemovable, kIconFixed, kIconCdrom, kIconFixed};
    std::vector<ListEntry> out;
    for (const MountedVolume& v : volumes)
        out.push_back({kEntryDrive, kIcons[static_cast<int>(v.kind)], v.mountPoint,
                       "(" + v.ShownPoint() + ") " + VolumeKindLabel(v.kind)});
    return out;
}

std::vector<ListEntry> CurrentVolumes() { return VolumeEntries(MountedVolumes()); }

}  // namespace sl::ui
