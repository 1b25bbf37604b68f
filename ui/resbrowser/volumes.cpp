/*
 * Turns the system's mount table into the list of places a user can browse. MountedVolumes gathers
 * the table, the disk labels and the home directory, and VolumesFromMounts does the rest from its
 * arguments alone, so it can be run on any text. Root comes first, then home, then mounts below
 * the usual media directories sorted by path, each path once. The kind of a volume follows from
 * its file system type and mount point, and the label text from the kind.
 */
#include "ui/resbrowser/volumes.h"

#include "base/paths.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace sl::ui {
namespace {

// Mount tables write blanks, tabs and backslashes as three octal digits.
std::string unescapeOctal(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            const char a = s[i + 1], b = s[i + 2], c = s[i + 3];
            // A first digit up to 3 keeps the value within a byte, as \377 is 255. \040 gives 4 *
            // 8 = 32, a blank. Anything that does not fit the pattern is copied unchanged.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// udev writes unsafe bytes of a label as "\xHH".
std::string unescapeHex(const std::string& s) {
    std::string out;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
            // \x20 gives 2 * 16 + 0 = 32, a blank. If either digit is not hexadecimal, the
            // backslash is kept and reading goes on behind it.
            int h = hex(s[i + 2]);
            int l = hex(s[i + 3]);
            if (h >= 0 && l >= 0) {
                out.push_back(static_cast<char>(h * 16 + l));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

bool under(const std::string& path, const std::string& dir) {
    // The "/" check keeps "/mediafiles" from counting as under "/media". For dir "/" only "/"
    // itself matches, so callers treat root separately.
    return path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/');
}

bool oneOf(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

std::string withSlash(std::string dir) {
    // An empty directory becomes "/".
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string shownPoint(const std::string& dir) {
    // The reverse of withSlash for display; root keeps its only slash.
    if (dir.size() > 1 && dir.back() == '/') return dir.substr(0, dir.size() - 1);
    return dir;
}

struct Mount {
    std::string device, point, type;
};

}  // namespace

VolumeKind VolumeKindOf(const std::string& fsType, const std::string& mountPoint) {
    // The type is tested before the place, so a disc or network share mounted under /media is not
    // taken for a removable disk.
    if (oneOf(fsType, {"iso9660", "udf"})) return VolumeKind::CdRom;
    if (oneOf(fsType, {"nfs", "nfs4", "cifs", "smbfs", "smb3", "9p", "afs", "ncpfs", "davfs", "fuse.sshfs",
                       "fuse.rclone", "glusterfs", "ceph"}))
        return VolumeKind::Network;
    if (oneOf(fsType, {"tmpfs", "ramfs"})) return VolumeKind::Other;
    if (under(mountPoint, "/media") || under(mountPoint, "/run/media")) return VolumeKind::Removable;
    return VolumeKind::Fixed;
}

std::string VolumeKindText(VolumeKind kind, const std::string& volumeLabel) {
    switch (kind) {
        case VolumeKind::Fixed: {
            // Only fixed disks show their label, with letters after the first lowered: "BACKUP"
            // becomes "Backup".
            if (volumeLabel.empty()) return "Fixed disk";
            std::string text = volumeLabel;
            for (std::size_t i = 1; i < text.size(); ++i) text[i] = AsciiLower(text[i]);
            return text;
        }
        case VolumeKind::Floppy: return "Floppy disk";
        case VolumeKind::Removable: return "Removable disk";
        case VolumeKind::CdRom: return "CD-ROM drive";
        case VolumeKind::Network: return "CD-ROM/Network";
        case VolumeKind::Other: break;
    }
    return "(No label)";
}

std::vector<Volume> VolumesFromMounts(const std::string& mountTable, const std::string& home,
                                      const std::function<std::string(const std::string&)>& labelOf) {
    std::vector<Mount> mounts;
    std::istringstream lines(mountTable);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Mount m;
        // Lines with fewer than three fields are skipped. Escapes are decoded only after this
        // split, or a blank inside a mount point would cut it in two.
        if (!(fields >> m.device >> m.point >> m.type)) continue;
        m.device = unescapeOctal(m.device);
        m.point = unescapeOctal(m.point);
        // Entries without an absolute mount point have no directory to browse.
        if (m.point.empty() || m.point[0] != '/') continue;
        // A later mount on the same point hides the earlier one.
        auto same = std::find_if(mounts.begin(), mounts.end(), [&](const Mount& o) { return o.point == m.point; });
        if (same != mounts.end()) *same = m;
        else mounts.push_back(m);
    }
    // The mount that holds a directory: the longest mount point above it.
    auto holder = [&mounts](const std::string& dir) -> const Mount* {
        // With "/" and "/home" mounted, "/home/me" belongs to "/home", as 5 characters beat 1. The
        // pointer leads into mounts, which must not change from here on. It is null when nothing
        // matches, and make then assumes a fixed disk.
        const Mount* best = nullptr;
        for (const Mount& m : mounts)
            if ((m.point == "/" || under(dir, m.point)) && (!best || m.point.size() > best->point.size())) best = &m;
        return best;
    };
    auto make = [&labelOf](const std::string& dir, const Mount* m) {
        Volume v;
        v.path = withSlash(dir);
        v.kind = m ? VolumeKindOf(m->type, m->point) : VolumeKind::Fixed;
        // The label is looked up only for fixed disks, the one kind whose text uses it, and only
        // if a lookup function was given.
        std::string label = m && v.kind == VolumeKind::Fixed && labelOf ? labelOf(m->device) : std::string();
        v.label = shownPoint(v.path) + " (" + VolumeKindText(v.kind, label) + ")";
        return v;
    };

    std::vector<Volume> out;
    auto add = [&out](Volume v) {
        // The first entry for a path wins, so a home directory that is itself a mount under /mnt
        // stays in second place and is not repeated.
        for (const Volume& o : out)
            if (o.path == v.path) return;
        out.push_back(std::move(v));
    };
    // Root is listed even when the mount table is empty.
    add(make("/", holder("/")));
    if (!home.empty() && home[0] == '/') add(make(shownPoint(NormalisePath(home)), holder(NormalisePath(home))));
    // /media and /run/media themselves are left out as mere containers, but a mount directly on
    // /mnt is listed.
    std::vector<Volume> others;
    for (const Mount& m : mounts)
        if (under(m.point, "/media") || under(m.point, "/run/media") || under(m.point, "/mnt"))
            if (m.point != "/media" && m.point != "/run/media") others.push_back(make(m.point, &m));
    std::sort(others.begin(), others.end(), [](const Volume& a, const Volume& b) { return a.path < b.path; });
    for (Volume& v : others) add(std::move(v));
    return out;
}

std::vector<Volume> MountedVolumes() {
    // This is the table as seen by the running process. If it cannot be read the text stays empty,
    // and root and home are still listed.
    std::ifstream in("/proc/self/mounts");
    std::stringstream table;
    table << in.rdbuf();
    // Device -> label from udev's links.
    std::vector<std::pair<std::string, std::string>> labels;
    // Without this directory there are no labels, and fixed disks get the general text.
    if (DIR* d = ::opendir("/dev/disk/by-label")) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            char target[PATH_MAX];
            std::string link = "/dev/disk/by-label/" + name;
            // The link is followed to the device node it names; one that leads nowhere is skipped.
            if (::realpath(link.c_str(), target)) labels.emplace_back(target, unescapeHex(name));
        }
        ::closedir(d);
    }
    auto labelOf = [&labels](const std::string& device) {
        char resolved[PATH_MAX];
        // The device is resolved as the links were, so two names for the same node still match. A
        // name that does not resolve is compared as it stands.
        std::string dev = ::realpath(device.c_str(), resolved) ? std::string(resolved) : device;
        for (const auto& [path, label] : labels)
            if (path == dev) return label;
        return std::string();
    };
    const char* home = std::getenv("HOME");
    // getenv gives null when HOME is unset, and a std::string must not be built from null.
    return VolumesFromMounts(table.str(), home ? home : "", labelOf);
}

}  // namespace sl::ui
