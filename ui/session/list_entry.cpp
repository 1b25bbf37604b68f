/*
 * Turns three sources into rows for a file list: the lines of an FTP directory listing, a local
 * directory on disk, and the mounted volumes. Both directory readers collect entries in the order
 * they meet them and pass them through the same sort at the end; volumes keep the order they came
 * in. An entry carries the exact name beside an optional label, so a prettier text on screen
 * leaves the real name intact. Listing lines are first tried as Unix format, and a cruder length
 * rule takes what that rejects.
 */
#include "ui/session/list_entry.h"

#include "base/paths.h"
#include "platform/dir_list.h"

#include <algorithm>
#include <cstdlib>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace sl::ui {

// Kinds compare by their enum numbers, so renumbering EntryKind changes the order on screen.
// Entries equal in kind and shown text keep their input order, because the sort is stable.
void SortEntries(std::vector<ListEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const ListEntry& a, const ListEntry& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.shown() < b.shown();
    });
}

namespace {

bool isMonth(const std::string& word) {
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    // The length test rejects "June" or "12" before any copy is made; "JAN" and "Jan" both pass.
    if (word.size() != 3) return false;
    const std::string lower = AsciiLowerCopy(word);
    for (const char* m : months)
        if (lower == m) return true;
    return false;
}

// The length limits are inclusive, and an empty word fails whenever least is 1 or more.
bool allDigits(const std::string& word, std::size_t least, std::size_t most) {
    if (word.size() < least || word.size() > most) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    return true;
}

// "12:00" or a year.
bool isTimeOrYear(const std::string& word) {
    // "9:05" and "2023" pass. "12:00:00" fails, since the part after the first colon must be
    // exactly two digits. Only the form is tested, not the range of the hour or minute.
    const std::size_t colon = word.find(':');
    if (colon == std::string::npos) return allDigits(word, 4, 4);
    return allDigits(word.substr(0, colon), 1, 2) && allDigits(word.substr(colon + 1), 2, 2);
}

// The name of a Unix-style listing line ("-rw-r--r-- 1 u g 12 Jan 01 12:00
// my file.txt"): everything after the date's time or year, spaces kept; a
// link's name without its " -> target". False for a line of another form.
bool unixListingName(const std::string& line, std::string& name) {
    static const std::string kinds = "-dlcbps";
    // One kind letter and nine permission characters must open the line; anything after them in
    // the first word, such as a "+", is not examined.
    if (line.size() < 10 || kinds.find(line[0]) == std::string::npos) return false;
    for (std::size_t i = 1; i < 10; ++i)
        if (std::string("rwxsStTl-").find(line[i]) == std::string::npos) return false;
    // The words with where each ends, up to the month, its day and the time.
    std::vector<std::pair<std::string, std::size_t>> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ') ++at;
        if (at > start) words.emplace_back(line.substr(start, at - start), at);
        const std::size_t n = words.size();
        // The last three words read must be month, day and time, with at least three words before
        // them, which allows for servers that leave a column out. In the example above the test
        // succeeds at the eighth word, "12:00", and the rest of the line is "my file.txt".
        if (n >= 6 && isMonth(words[n - 3].first) && allDigits(words[n - 2].first, 1, 2) &&
            isTimeOrYear(words[n - 1].first)) {
            if (at >= line.size()) return false;
            // Only one separating space is skipped, so a name that itself begins with spaces keeps
            // them.
            name = line.substr(at + 1);
            if (line[0] == 'l') {
                const std::size_t arrow = name.find(" -> ");
                if (arrow != std::string::npos) name.resize(arrow);
            }
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<ListEntry> ParseFtpListing(const std::vector<std::string>& lines, bool root) {
    std::vector<ListEntry> entries;
    // The parent entry needs no special place here: its kind sorts ahead of directories and files.
    if (!root) entries.push_back({kEntryParent, kIconParent, "", ""});
    for (const std::string& line : lines) {
        std::string name;
        if (!unixListingName(line, name)) {
            if (line.size() <= 44) continue;  // a "total" line and other short lines
            std::size_t space = line.rfind(' ');
            name = space == std::string::npos ? line : line.substr(space + 1);
        }
        // "." and ".." of a server that lists them would lead nowhere new.
        if (name.empty() || name == "." || name == "..") continue;
        // A link counts as a directory because the line does not tell what its target is. Reading
        // the first character is valid here, as a line that gets this far has at least 10
        // characters.
        bool directory = line[0] == 'd' || line[0] == 'l';
        entries.push_back({directory ? kEntryDirectory : kEntryFile, directory ? kIconDirectory : kIconFile, name, ""});
    }
    SortEntries(entries);
    return entries;
}

std::string LocalDisplayName(const std::string& name) {
    if (name.empty()) return name;
    // "README.TXT" is shown as "Readme.txt".
    return name.substr(0, 1) + AsciiLowerCopy(name.substr(1));
}

bool MatchesFilter(const std::string& name, const std::string& filter) {
    // "*.*" is caught here because fnmatch would demand a dot and so leave out a name like
    // "Makefile".
    if (filter.empty() || filter == "*.*" || filter == "*") return true;
    return ::fnmatch(filter.c_str(), name.c_str(), 0) == 0;
}

std::vector<ListEntry> ReadLocalDirectory(const std::string& directory, const std::string& filter) {
    std::vector<ListEntry> entries;
    entries.push_back({kEntryParent, kIconParent, "", ""});
    DirList list(directory);
    // An unreadable directory still yields the parent entry, which leaves a way back up.
    if (!list.isOpen()) return entries;
    for (const DirEntry& e : list) {
        const std::string& name = e.name;
        if (e.type == DirEntryType::Missing) continue;
        if (e.type == DirEntryType::Directory) {
            // Skips "." and ".." along with hidden directories. The filter is not applied to
            // directories, so a pattern such as "*.htm" leaves them in the list.
            if (name[0] == '.') continue;
            entries.push_back({kEntryDirectory, kIconDirectory, name, LocalDisplayName(name)});
        } else if (MatchesFilter(name, filter)) {
            struct stat st {};
            // The mode is looked at only after Status has succeeded; one execute bit, whether for
            // owner, group or others, is enough.
            const bool executableFile = e.type == DirEntryType::File && list.Status(e, st) && (st.st_mode & 0111);
            bool program =
                name.find(".EXE") != std::string::npos || name.find(".exe") != std::string::npos || executableFile;
            entries.push_back({kEntryFile, program ? kIconProgram : kIconFile, name, LocalDisplayName(name)});
        }
    }
    SortEntries(entries);
    return entries;
}

std::vector<ListEntry> VolumeEntries(const std::vector<MountedVolume>& volumes) {
    // Indexed by VolumeKind: network, floppy, removable, fixed, CD-ROM, RAM.
    constexpr int kIcons[] = {kIconNetworkDrive, kIconFloppy, kIconRemovable, kIconFixed, kIconCdrom, kIconFixed};
    std::vector<ListEntry> out;
    // The kind is used directly as an index, so the icon table must stay in step with VolumeKind
    // in both order and length.
    for (const MountedVolume& v : volumes)
        out.push_back({kEntryDrive, kIcons[static_cast<int>(v.kind)], v.mountPoint,
                       "(" + v.ShownPoint() + ") " + VolumeKindLabel(v.kind)});
    return out;
}

std::vector<ListEntry> CurrentVolumes() { return VolumeEntries(MountedVolumes()); }

}  // namespace sl::ui
