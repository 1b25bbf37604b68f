/*
 * Turns filter text, directory contents and mounted volumes into plain lists a file dialog can
 * show, and typed text into full paths. ParseFileFilter cuts a filter into types and gets their
 * masks from SplitMasks; ListDirectory tests regular files against masks through MaskMatches.
 * WithSeparator supplies the closing "/" that VolumeOf and ResolveTypedName build on. Nothing is
 * kept between calls except the recent directories, which live in one object for the process.
 */
#include "ui/kit/file_dlg_list.h"

#include "base/paths.h"
#include "platform/dir_list.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace sl::ui {

// Blanks are trimmed only at the ends of a mask, and empty pieces are dropped: "*.htm; *.html;"
// gives "*.htm" and "*.html". The result holds at least one mask.
std::vector<std::string> SplitMasks(std::string_view pattern) {
    std::vector<std::string> masks;
    std::string current;
    auto flush = [&] {
        std::size_t a = current.find_first_not_of(' ');
        std::size_t b = current.find_last_not_of(' ');
        if (a != std::string::npos) masks.push_back(current.substr(a, b - a + 1));
        current.clear();
    };
    for (char c : pattern) {
        if (c == ',' || c == ';')
            flush();
        else
            current += c;
    }
    // The last mask has no separator after it to trigger the flush.
    flush();
    if (masks.empty()) masks.push_back("*.*");
    return masks;
}

// Cuts the text at each "|" and takes the pieces two at a time: "Web|*.htm|All|*.*|" gives four
// pieces and two types. Empty pieces between bars are kept, as dropping one would shift the
// pairing of descriptions and patterns.
std::vector<FileType> ParseFileFilter(std::string_view filter) {
    std::vector<FileType> types;
    std::vector<std::string> items;
    std::string current;
    for (char c : filter) {
        if (c == '|') {
            items.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // A last pattern counts without its closing bar, while the empty rest after a closing bar is
    // no piece.
    if (!current.empty()) items.push_back(current);
    // Testing i + 1 leaves out a description without a pattern, and stays correct for an empty
    // list.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        FileType type;
        type.description = items[i];
        // Descriptions may carry blanks before their "|"; the pattern is used trimmed.
        std::string pattern = items[i + 1];
        while (!pattern.empty() && pattern.front() == ' ') pattern.erase(pattern.begin());
        while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
        type.pattern = pattern;
        type.masks = SplitMasks(pattern);
        types.push_back(std::move(type));
    }
    return types;
}

namespace {

bool wildMatch(std::string_view mask, std::string_view name) {
    // Iterative wildcard match with one back-tracking point: linear for the
    // usual masks and never worse than mask x name.
    std::size_t m = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || AsciiLower(mask[m]) == AsciiLower(name[n]))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            // The star is first tried as matching nothing; star and mark record where to resume if
            // that fails.
            star = m++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the latest star takes one more character and the mask is tried again
            // behind it. With "*.htm" and "a.b.htm" the first dot fits, "b" fails against "h", and
            // the star grows until the second dot.
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    // The name is used up here, so anything but stars left in the mask means no match.
    return m == mask.size();
}

}  // namespace

// These masks are handled apart because the plain wildcard test would read the dot literally:
// "*.*" has to match "README" too, and "*." has to match "Makefile".
bool MaskMatches(std::string_view mask, std::string_view name) {
    if (mask == "*.*" || mask == "*") return true;
    if (mask == "*.") return name.find('.') == std::string_view::npos;
    return wildMatch(mask, name);
}

// Compares the whole pattern, not its masks, so a type with "*.htm;*.html" is not found by a
// single extension. The 0 returned as a default also comes back for an empty list, so it is not
// proof that a type exists.
int TypeForFile(const std::vector<FileType>& types, std::string_view file) {
    const std::string ext = ExtensionPart(FileNamePart(file));
    if (ext.empty()) return 0;
    const std::string wanted = "*" + ext;
    for (std::size_t i = 0; i < types.size(); ++i)
        if (EqualsNoCase(types[i].pattern, wanted)) return static_cast<int>(i);
    return 0;
}

int DriveIconOf(VolumeKind kind) {
    // Indexed by VolumeKind: network, floppy, removable, fixed, CD-ROM, RAM.
    constexpr int kIcons[] = {kFileIconNetwork, kFileIconFloppy, kFileIconRemovable,
                              kFileIconFixed,   kFileIconCdrom,  kFileIconFixed};
    // The value is used directly as the index, so a kind added to VolumeKind needs its icon at the
    // same position.
    return kIcons[static_cast<int>(kind)];
}

// With "/" and "/media/usb/" mounted, "/media/usb/x" belongs to the second, the longer prefix. The
// separator is added so that a directory which is itself such a mount point matches as well. The
// result points into the given vector and is valid only as long as that is unchanged; it is null
// when no mount point fits.
const MountedVolume* VolumeOf(const std::vector<MountedVolume>& volumes, const std::string& directory) {
    const MountedVolume* best = nullptr;
    const std::string dir = WithSeparator(directory);
    for (const MountedVolume& v : volumes) {
        if (dir.compare(0, v.mountPoint.size(), v.mountPoint) == 0 &&
            (!best || v.mountPoint.size() > best->mountPoint.size()))
            best = &v;
    }
    return best;
}

std::vector<FileEntry> ListDirectory(const std::string& directory, const std::vector<std::string>& masks) {
    std::vector<FileEntry> entries;
    FileEntry parent;
    parent.kind = FileEntry::kParent;
    parent.icon = kFileIconParent;
    // The parent entry goes in before the directory is opened, so one that cannot be read still
    // offers the way up. It also stays out of the sorting below.
    entries.push_back(parent);
    DirList list(directory);
    if (!list.isOpen()) return entries;
    std::vector<FileEntry> found;
    for (const DirEntry& e : list) {
        const std::string& name = e.name;
        // This also leaves out "." and "..".
        if (name[0] == '.') continue;
        FileEntry entry;
        entry.name = name;
        entry.label = name;
        if (e.type == DirEntryType::Directory) {
            entry.kind = FileEntry::kDirectory;
            entry.icon = kFileIconDirectory;
            found.push_back(std::move(entry));
            continue;
        }
        if (e.type != DirEntryType::File) continue;
        // A name several masks match is listed once.
        bool matched = false;
        for (const std::string& mask : masks)
            if (MaskMatches(mask, name)) {
                matched = true;
                break;
            }
        if (!matched) continue;
        struct stat st {};
        // The status is asked only for files a mask has matched; a file whose status cannot be
        // read is left out.
        if (!list.Status(e, st)) continue;
        entry.kind = FileEntry::kFile;
        entry.icon = (st.st_mode & S_IXUSR) ? kFileIconProgram : kFileIconFile;
        found.push_back(std::move(entry));
    }
    // Directories come first because kDirectory is smaller than kFile. Names compare by character
    // code, so "Zoo" stands before "apple".
    std::sort(found.begin(), found.end(), [](const FileEntry& a, const FileEntry& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.name < b.name;
    });
    for (FileEntry& e : found) entries.push_back(std::move(e));
    return entries;
}

// The entries keep the order of the volumes; name carries the path, label only the text to show.
std::vector<FileEntry> ListDrives(const std::vector<MountedVolume>& volumes) {
    std::vector<FileEntry> entries;
    for (const MountedVolume& v : volumes) {
        FileEntry e;
        e.kind = FileEntry::kDrive;
        e.icon = DriveIconOf(v.kind);
        e.name = v.mountPoint;
        e.label = v.DisplayName();
        entries.push_back(std::move(e));
    }
    return entries;
}

RecentDirectories& RecentDirectories::Process() {
    static RecentDirectories recent;
    return recent;
}

// A directory already listed keeps its place. A new one goes to the front, and the eleventh pushes
// out the last. The comparison is exact, so "/a" and "/a/" count as two.
void RecentDirectories::Remember(const std::string& directory) {
    if (directory.empty()) return;
    if (std::find(dirs_.begin(), dirs_.end(), directory) != dirs_.end()) return;
    dirs_.insert(dirs_.begin(), directory);
    if (dirs_.size() > kMax) dirs_.resize(kMax);
}

// An empty string stays empty, so it does not turn into the root directory.
std::string WithSeparator(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory;
}

// With HOME set to "/home/u", "~/site" leads to "/home/u/site". Without a usable HOME, the name is
// taken inside the directory like any other, as is "~" alone.
std::string ResolveTypedName(const std::string& directory, std::string_view name) {
    if (!name.empty() && name[0] == '/') return NormalisePath(name);
    if (name.size() >= 2 && name[0] == '~' && name[1] == '/') {
        const char* home = std::getenv("HOME");
        if (home && *home) return NormalisePath(WithSeparator(home) + std::string(name.substr(2)));
    }
    // An empty directory stands for the root.
    return NormalisePath(WithSeparator(directory.empty() ? std::string("/") : directory) + std::string(name));
}

// Only a comma separates here, unlike in SplitMasks, so a name may contain ";" and inner blanks.
// Text without a name gives an empty list.
std::vector<std::string> AllNames(std::string_view text) {
    std::vector<std::string> names;
    std::string current;
    auto flush = [&] {
        std::size_t a = current.find_first_not_of(' ');
        std::size_t b = current.find_last_not_of(' ');
        if (a != std::string::npos) names.push_back(current.substr(a, b - a + 1));
        current.clear();
    };
    for (char c : text) {
        if (c == ',')
            flush();
        else
            current += c;
    }
    flush();
    return names;
}

std::string FirstName(std::string_view text) {
    std::vector<std::string> names = AllNames(text);
    return names.empty() ? std::string() : names.front();
}

}  // namespace sl::ui
