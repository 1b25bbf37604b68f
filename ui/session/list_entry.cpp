#include "ui/session/list_entry.h"

#include "base/paths.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fnmatch.h>
#include <fstream>
#include <pwd.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// Mount points in the table escape space, tab, newline and backslash as \ooo.
std::string unescapeMount(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out.push_back(static_cast<char>(std::strtol(digits.c_str(), nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

bool under(const std::string& path, const std::string& top) {
    return path.size() > top.size() && path.compare(0, top.size(), top) == 0 && path[top.size()] == '/';
}

struct Kind {
    const char* text;
    int icon;
};

Kind kindOf(const std::string& device, const std::string& point, const std::string& type) {
    static const std::set<std::string> network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs",
                                                  "9p", "davfs", "fuse.davfs2", "afs", "ceph", "glusterfs"};
    if (device.rfind("/dev/fd", 0) == 0) return {"Floppy disk", kIconFloppy};
    if (type == "iso9660" || type == "udf") return {"CD-ROM drive", kIconCdrom};
    if (network.count(type)) return {"CD-ROM/Network drive", kIconNetworkDrive};
    if (type == "tmpfs" || type == "ramfs") return {"RAM drive", kIconFixed};
    if (under(point, "/media") || under(point, "/run/media")) return {"Removable disk", kIconRemovable};
    return {"Fixed disk", kIconFixed};
}

ListEntry volume(const std::string& point, const Kind& kind) {
    std::string root = DirectoryEnding(point);
    return {kEntryDrive, kind.icon, root, "(" + point + ") " + kind.text};
}

}  // namespace

std::vector<ListEntry> MountedVolumes(const std::string& mountsText, const std::string& home) {
    std::vector<ListEntry> out;
    std::set<std::string> seen;
    std::string rootType, homeDevice, homeType;
    std::vector<std::pair<std::string, Kind>> others;
    std::istringstream in(mountsText);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type)) continue;
        point = unescapeMount(point);
        if (point == "/") rootType = type;
        if (!home.empty() && point == home) homeType = type, homeDevice = device;
        if (point == "/mnt" || under(point, "/mnt") || under(point, "/media") || under(point, "/run/media"))
            others.emplace_back(point, kindOf(device, point, type));
    }
    auto add = [&](const std::string& point, const Kind& kind) {
        if (point.empty() || seen.count(point) || !DirectoryExists(point)) return;
        seen.insert(point);
        out.push_back(volume(point, kind));
    };
    add("/", kindOf("", "/", rootType));
    if (!home.empty()) {
        std::string h = home.size() > 1 && home.back() == '/' ? home.substr(0, home.size() - 1) : home;
        add(h, homeType.empty() ? Kind{"Fixed disk", kIconFixed} : kindOf(homeDevice, h, homeType));
    }
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [point, kind] : others) add(point, kind);
    return out;
}

std::vector<ListEntry> CurrentVolumes() {
    std::ifstream in("/proc/self/mounts");
    std::stringstream text;
    text << in.rdbuf();
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) home = h;
    else if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    return MountedVolumes(text.str(), home);
}

}  // namespace sl::ui
