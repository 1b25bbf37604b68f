#include "ui/kit/file_dlg_list.h"

#include "base/paths.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

namespace sl::ui {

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
        if (c == ',' || c == ';') flush();
        else current += c;
    }
    flush();
    if (masks.empty()) masks.push_back("*.*");
    return masks;
}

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
    if (!current.empty()) items.push_back(current);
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
            star = m++;
            mark = n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

}  // namespace

bool MaskMatches(std::string_view mask, std::string_view name) {
    if (mask == "*.*" || mask == "*") return true;
    if (mask == "*.") return name.find('.') == std::string_view::npos;
    return wildMatch(mask, name);
}

int TypeForFile(const std::vector<FileType>& types, std::string_view file) {
    const std::string ext = ExtensionPart(FileNamePart(file));
    if (ext.empty()) return 0;
    const std::string wanted = "*" + ext;
    for (std::size_t i = 0; i < types.size(); ++i)
        if (EqualsNoCase(types[i].pattern, wanted)) return static_cast<int>(i);
    return 0;
}

std::string DriveVolume::DisplayName() const {
    std::string point = mountPoint;
    if (point.size() > 1 && point.back() == '/') point.pop_back();
    std::string label;
    if (!volumeLabel.empty()) {
        label = volumeLabel.substr(0, 1) + AsciiLowerCopy(volumeLabel.substr(1));
    } else {
        label = kindLabel;
    }
    return point + " (" + label + ")";
}

namespace {

// Mount tables write blanks, tabs, newlines and backslashes as octal escapes.
std::string unescapeMountField(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() &&
            field[i + 1] >= '0' && field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// by-label links escape bytes as "\xHH".
std::string unescapeLabel(std::string_view name) {
    std::string out;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        c = AsciiLower(c);
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            hex(name[i + 2]) >= 0 && hex(name[i + 3]) >= 0) {
            out += static_cast<char>(hex(name[i + 2]) * 16 + hex(name[i + 3]));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::string realPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string out(resolved);
    std::free(resolved);
    return out;
}

std::string labelOfDevice(const std::string& device, const std::string& labelDirectory) {
    if (device.empty() || device[0] != '/') return std::string();
    const std::string target = realPath(device);
    DIR* dir = ::opendir(labelDirectory.c_str());
    if (!dir) return std::string();
    std::string found;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (realPath(labelDirectory + name) == target) {
            found = unescapeLabel(name);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool isNetworkType(const std::string& type) {
    static const char* const kinds[] = {"nfs", "nfs4", "cifs", "smbfs", "smb3", "fuse.sshfs", "afs", "9p", "davfs"};
    for (const char* k : kinds)
        if (type == k) return true;
    return false;
}

bool under(const std::string& point, const char* root) {
    const std::string r = root;
    return point.size() > r.size() && point.compare(0, r.size(), r) == 0;
}

}  // namespace

std::vector<DriveVolume> VolumesFromMountTable(std::string_view table, const std::string& home,
                                          const std::string& labelDirectory) {
    std::vector<DriveVolume> volumes;
    std::set<std::string> seen;
    auto add = [&](const std::string& point, const std::string& device, const std::string& type) {
        std::string withSlash = WithSeparator(point);
        if (!seen.insert(withSlash).second) {
            // A later mount over the same point replaces what the earlier one showed.
            for (DriveVolume& v : volumes)
                if (v.mountPoint == withSlash && !device.empty()) v.volumeLabel = labelOfDevice(device, labelDirectory);
            return;
        }
        DriveVolume v;
        v.mountPoint = withSlash;
        if (isNetworkType(type)) {
            v.kindLabel = "CD-ROM/Network";
            v.icon = kFileIconNetwork;
        } else if (type == "iso9660" || type == "udf") {
            v.kindLabel = "CD-ROM drive";
            v.icon = kFileIconCdrom;
        } else if (under(point, "/media/") || under(point, "/run/media/")) {
            v.kindLabel = "Removable disk";
            v.icon = kFileIconRemovable;
        } else {
            v.kindLabel = "Fixed disk";
            v.icon = kFileIconFixed;
        }
        v.volumeLabel = labelOfDevice(device, labelDirectory);
        volumes.push_back(std::move(v));
    };
    std::string rootDevice, rootType;
    std::vector<std::tuple<std::string, std::string, std::string>> mounts;
    std::istringstream lines{std::string(table)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string device, point, type;
        if (!(words >> device >> point >> type)) continue;
        point = unescapeMountField(point);
        device = unescapeMountField(device);
        if (point == "/") {
            rootDevice = device;
            rootType = type;
        } else if (under(point, "/media/") || under(point, "/run/media/") || under(point, "/mnt/")) {
            mounts.emplace_back(point, device, type);
        }
    }
    add("/", rootDevice, rootType);
    if (!home.empty() && home != "/") {
        std::string homeDevice, homeType;
        std::istringstream again{std::string(table)};
        while (std::getline(again, line)) {
            std::istringstream words(line);
            std::string device, point, type;
            if (!(words >> device >> point >> type)) continue;
            if (WithSeparator(unescapeMountField(point)) == WithSeparator(home)) {
                homeDevice = unescapeMountField(device);
                homeType = type;
            }
        }
        add(home, homeDevice, homeType);
    }
    for (const auto& [point, device, type] : mounts) add(point, device, type);
    return volumes;
}

std::vector<DriveVolume> MountedDriveVolumes() {
    std::ifstream in("/proc/self/mounts");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const char* home = std::getenv("HOME");
    return VolumesFromMountTable(buffer.str(), home ? std::string(home) : std::string());
}

const DriveVolume* VolumeOf(const std::vector<DriveVolume>& volumes, const std::string& directory) {
    const DriveVolume* best = nullptr;
    const std::string dir = WithSeparator(directory);
    for (const DriveVolume& v : volumes) {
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
    entries.push_back(parent);
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return entries;
    std::vector<FileEntry> found;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.') continue;
        struct stat st {};
        if (::stat((directory + name).c_str(), &st) != 0) continue;
        FileEntry entry;
        entry.name = name;
        entry.label = name;
        if (S_ISDIR(st.st_mode)) {
            entry.kind = FileEntry::kDirectory;
            entry.icon = kFileIconDirectory;
            found.push_back(std::move(entry));
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue;
        // A name several masks match is listed once.
        bool matched = false;
        for (const std::string& mask : masks)
            if (MaskMatches(mask, name)) {
                matched = true;
                break;
            }
        if (!matched) continue;
        entry.kind = FileEntry::kFile;
        entry.icon = (st.st_mode & S_IXUSR) ? kFileIconProgram : kFileIconFile;
        found.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const FileEntry& a, const FileEntry& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.name < b.name;
    });
    for (FileEntry& e : found) entries.push_back(std::move(e));
    return entries;
}

std::vector<FileEntry> ListDrives(const std::vector<DriveVolume>& volumes) {
    std::vector<FileEntry> entries;
    for (const DriveVolume& v : volumes) {
        FileEntry e;
        e.kind = FileEntry::kDrive;
        e.icon = v.icon;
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

void RecentDirectories::Remember(const std::string& directory) {
    if (directory.empty()) return;
    if (std::find(dirs_.begin(), dirs_.end(), directory) != dirs_.end()) return;
    dirs_.insert(dirs_.begin(), directory);
    if (dirs_.size() > kMax) dirs_.resize(kMax);
}

std::string WithSeparator(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory;
}

std::string ResolveTypedName(const std::string& directory, std::string_view name) {
    if (!name.empty() && name[0] == '/') return NormalisePath(name);
    if (name.size() >= 2 && name[0] == '~' && name[1] == '/') {
        const char* home = std::getenv("HOME");
        if (home && *home) return NormalisePath(WithSeparator(home) + std::string(name.substr(2)));
    }
    return NormalisePath(WithSeparator(directory.empty() ? std::string("/") : directory) + std::string(name));
}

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
        if (c == ',') flush();
        else current += c;
    }
    flush();
    return names;
}

std::string FirstName(std::string_view text) {
    std::vector<std::string> names = AllNames(text);
    return names.empty() ? std::string() : names.front();
}

}  // namespace sl::ui
