/*
 * Turns a mount table into a list of volumes, each with a directory, a kind and a label. The text
 * is first reduced to one mount per mount point. The root and the home directory then take their
 * kind and label from the mount that holds them, while mounts in the usual places for extra media
 * are listed in their own right. Mount points carry no closing slash while they are compared and
 * gain one on entering the result, where duplicates are found by that form.
 */
#include "platform/mounted_volumes.h"

#include "platform/ascii.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include "platform/dir_list.h"
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sl {
namespace {

// Mount tables write blanks, tabs, newlines and backslashes as "\ooo".
std::string unescapeOctal(std::string_view s) {
    std::string out;
    // A backslash without three octal digits after it is copied as it is. The first digit stops at
    // 3 so that the value fits a byte: \040 gives 0*64 + 4*8 + 0 = 32, a blank.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            const char a = s[i + 1], b = s[i + 2], c = s[i + 3];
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

// udev writes the unsafe bytes of a label as "\xHH".
std::string unescapeHex(std::string_view s) {
    // Gives -1 for a character that is no hex digit, so a malformed escape is copied unchanged.
    // \x20 gives 2*16 + 0 = 32, a blank.
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        c = platform::FoldAscii(c);
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && hex(s[i + 2]) >= 0 && hex(s[i + 3]) >= 0) {
            out.push_back(static_cast<char>(hex(s[i + 2]) * 16 + hex(s[i + 3])));
            i += 3;
            continue;
        }
        out.push_back(s[i]);
    }
    return out;
}

// True when `path` is `dir` or lies below it.
bool atOrUnder(const std::string& path, const std::string& dir) {
    // The root is handled apart because it already ends in a slash. Any other dir must come
    // without one: the test below wants a slash right after it, so /mediafoo is not under /media.
    if (dir == "/") return !path.empty() && path[0] == '/';
    return path == dir ||
        (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/');
}

bool strictlyUnder(const std::string& path, const std::string& dir) { return path != dir && atOrUnder(path, dir); }

bool oneOf(const std::string& s, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&s](const char* n) { return s == n; });
}

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

// An absolute path with "." and ".." taken away, no doubled and no trailing "/".
std::string normalised(const std::string& path) {
    // Works on the text alone and follows no links. A ".." at the top has nothing to remove and is
    // dropped: /home/ann/../bob/ becomes /home/bob, and /.. becomes /.
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(path);
    while (std::getline(in, part, '/')) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

// A path that cannot be resolved comes back unchanged, so the label lookup can still compare it as
// text.
std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

struct Mount {
    std::string device, point, type;
};

std::vector<Mount> parseTable(std::string_view table) {
    std::vector<Mount> mounts;
    std::istringstream lines{std::string(table)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Mount m;
        if (!(fields >> m.device >> m.point >> m.type)) continue;
        // Unescaping has to wait until the fields are split, or a blank inside a mount point would
        // end the field early.
        m.device = unescapeOctal(m.device);
        m.point = unescapeOctal(m.point);
        if (m.point.empty() || m.point[0] != '/') continue;
        // atOrUnder expects directories without a closing slash; the root keeps its own.
        if (m.point.size() > 1 && m.point.back() == '/') m.point.pop_back();
        // A later mount on the same point hides the earlier one.
        auto same = std::find_if(mounts.begin(), mounts.end(), [&](const Mount& o) { return o.point == m.point; });
        if (same != mounts.end())
            *same = std::move(m);
        else
            mounts.push_back(std::move(m));
    }
    return mounts;
}

std::string homeDirectory() {
    // An empty HOME counts as unset. If the password entry gives nothing either, the empty result
    // makes VolumesFromMountTable leave out the home directory.
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::string();
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string MountedVolume::ShownPoint() const {
    if (mountPoint.size() > 1 && mountPoint.back() == '/') return mountPoint.substr(0, mountPoint.size() - 1);
    return mountPoint;
}

std::string MountedVolume::DisplayName() const {
    std::string label = VolumeKindLabel(kind);
    if (!volumeLabel.empty()) {
        label = volumeLabel;
        for (std::size_t i = 1; i < label.size(); ++i) label[i] = platform::FoldAscii(label[i]);
    }
    return ShownPoint() + " (" + label + ")";
}

const char* VolumeKindLabel(VolumeKind kind) {
    switch (kind) {
        case VolumeKind::Network: return "CD-ROM/Network";
        case VolumeKind::Floppy: return "Floppy disk";
        case VolumeKind::Removable: return "Removable disk";
        case VolumeKind::CdRom: return "CD-ROM drive";
        case VolumeKind::Ram: return "RAM drive";
        // Fixed leaves the switch and shares the last return, which also answers a value outside
        // the enum.
        case VolumeKind::Fixed: break;
    }
    return "Fixed disk";
}

VolumeKind VolumeKindOf(const std::string& device, const std::string& fsType, const std::string& mountPoint) {
    // The order of the tests decides: a disc with iso9660 under /media is a CD-ROM and an nfs
    // mount there is a network volume, because the place is asked last.
    if (device.rfind("/dev/fd", 0) == 0) return VolumeKind::Floppy;
    if (oneOf(fsType, {"iso9660", "udf"})) return VolumeKind::CdRom;
    if (oneOf(fsType,
              {"nfs", "nfs4", "cifs", "smbfs", "smb3", "9p", "afs", "ncpfs", "davfs", "fuse.davfs2", "sshfs",
               "fuse.sshfs", "fuse.rclone", "glusterfs", "ceph"}))
        return VolumeKind::Network;
    if (oneOf(fsType, {"tmpfs", "ramfs"})) return VolumeKind::Ram;
    if (strictlyUnder(mountPoint, "/media") || strictlyUnder(mountPoint, "/run/media")) return VolumeKind::Removable;
    return VolumeKind::Fixed;
}

VolumeLabelLookup LabelsInDirectory(const std::string& directory) {
    // Device (its real path) -> label.
    std::vector<std::pair<std::string, std::string>> labels;
    DirList list(directory);
    for (const DirEntry& e : list) labels.emplace_back(realPath(withSlash(directory) + e.name), unescapeHex(e.name));
    // The lookup owns the list, so it can outlive this function. Devices such as "tmpfs" are not
    // paths and get no label; realpath would take them as relative to the working directory.
    return [labels = std::move(labels)](const std::string& device) {
        if (device.empty() || device[0] != '/') return std::string();
        const std::string target = realPath(device);
        for (const auto& [path, label] : labels)
            if (path == target) return label;
        return std::string();
    };
}

std::vector<MountedVolume> VolumesFromMountTable(std::string_view table, const std::string& home,
                                                 const VolumeLabelLookup& labelOf) {
    const std::vector<Mount> mounts = parseTable(table);
    // The mount that holds a directory: the longest mount point at or above it.
    auto holder = [&mounts](const std::string& dir) -> const Mount* {
        // Stays null when no mount holds dir. For /home/ann with mounts at / and /home, the
        // lengths 1 and 5 make /home win.
        const Mount* best = nullptr;
        for (const Mount& m : mounts)
            if (atOrUnder(dir, m.point) && (!best || m.point.size() > best->point.size())) best = &m;
        return best;
    };
    auto make = [&labelOf](const std::string& dir, const Mount* m) {
        MountedVolume v;
        v.mountPoint = withSlash(dir);
        // Without a holding mount the volume keeps its defaults, a fixed disk with no label.
        if (m) {
            v.kind = VolumeKindOf(m->device, m->type, m->point);
            if (labelOf) v.volumeLabel = labelOf(m->device);
        }
        return v;
    };

    std::vector<MountedVolume> out;
    // The first entry for a mount point stays. A home directory of "/" disappears here behind the
    // root, and one that is itself a mount under /mnt keeps its place ahead of the sorted rest.
    auto add = [&out](MountedVolume v) {
        for (const MountedVolume& o : out)
            if (o.mountPoint == v.mountPoint) return;
        out.push_back(std::move(v));
    };
    add(make("/", holder("/")));
    if (!home.empty() && home[0] == '/') {
        const std::string h = normalised(home);
        add(make(h, holder(h)));
    }
    std::vector<MountedVolume> others;
    for (const Mount& m : mounts)
        if (atOrUnder(m.point, "/mnt") || strictlyUnder(m.point, "/media") || strictlyUnder(m.point, "/run/media"))
            others.push_back(make(m.point, &m));
    // The closing slash takes part in the comparison, so /mnt/a-b/ comes before /mnt/a/, as "-"
    // sorts before "/".
    std::sort(others.begin(), others.end(),
              [](const MountedVolume& a, const MountedVolume& b) { return a.mountPoint < b.mountPoint; });
    for (MountedVolume& v : others) add(std::move(v));
    return out;
}

std::vector<MountedVolume> VolumesFromMountFile(const std::string& file, const std::string& home,
                                                const VolumeLabelLookup& labelOf) {
    std::ifstream in(file);
    std::stringstream table;
    // Copies the stream to its end without asking for a size, since files in /proc report a size
    // of 0.
    if (in) table << in.rdbuf();
    return VolumesFromMountTable(table.str(), home, labelOf);
}

std::vector<MountedVolume> MountedVolumes() {
    std::vector<MountedVolume> volumes =
        VolumesFromMountFile("/proc/self/mounts", homeDirectory(), LabelsInDirectory("/dev/disk/by-label/"));
    // Applies to the root and the home directory too. stat follows links, and a mount point it
    // cannot reach is left out like a missing one.
    std::erase_if(volumes, [](const MountedVolume& v) { return !isDirectory(v.mountPoint); });
    return volumes;
}

}  // namespace sl
