// The mounted volumes that stand where a drive level stood: in the file
// dialog's drive menu, at the top of the resource browser's folder list and
// at the FTP window's local drive level. One reader for all three: the
// root, the home directory and every mount under /media, /run/media and
// /mnt, read from a mount table in the form of /proc/self/mounts, each with
// the kind a drive would have had and the label of its file system.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

// In the order of the drive icons (network, floppy, removable, fixed,
// CD-ROM); a RAM drive shows the fixed disk's icon.
enum class VolumeKind {
    Network,
    Floppy,
    Removable,
    Fixed,
    CdRom,
    Ram
};

struct MountedVolume {
    std::string mountPoint;  // the directory, ending in "/"
    VolumeKind kind = VolumeKind::Fixed;
    std::string volumeLabel;  // the file system's label; "" when it has none

    // The mount point without its "/", unless it is the root.
    [[nodiscard]] std::string ShownPoint() const;
    // "/media/ann/USB STICK (Usb stick)": the shown point and, in brackets,
    // the volume label (first character as it is, the rest lower-cased) or
    // the kind's label when there is none.
    [[nodiscard]] std::string DisplayName() const;
    bool operator==(const MountedVolume&) const = default;
};

// "Fixed disk", "Removable disk", "CD-ROM drive", "CD-ROM/Network",
// "Floppy disk" or "RAM drive".
[[nodiscard]] const char* VolumeKindLabel(VolumeKind kind);

// The kind a mount's device, file system type and place give it: a floppy
// device (/dev/fd*), a CD-ROM file system (iso9660, udf), a network file
// system (nfs, cifs, sshfs, ...), a RAM file system (tmpfs, ramfs), a mount
// below /media or /run/media (removable), else a fixed disk.
[[nodiscard]] VolumeKind VolumeKindOf(const std::string& device, const std::string& fsType,
                                      const std::string& mountPoint);

// A device's volume label; "" when it has none.
using VolumeLabelLookup = std::function<std::string(const std::string& device)>;

// The labels of udev's links in a directory such as /dev/disk/by-label/
// (names escape bytes as "\xHH"); a device is found by the real path of
// its link. The directory is read once, when the lookup is made.
[[nodiscard]] VolumeLabelLookup LabelsInDirectory(const std::string& directory);

// The volumes of a mount table: "/" first (even when the table has no
// root), then the home directory (when it is absolute and not "/"), then
// "/mnt" and every mount below /mnt, /media and /run/media, by path. A
// mount point's later mount hides the earlier one; the root's and the home
// directory's kind and label are those of the mount that holds them (the
// longest mount point above them). Each mount point is listed once.
[[nodiscard]] std::vector<MountedVolume> VolumesFromMountTable(std::string_view table, const std::string& home,
                                                               const VolumeLabelLookup& labelOf = {});

// The same from a mount table file ("/proc/self/mounts"); none when it
// cannot be read but the root and the home directory.
[[nodiscard]] std::vector<MountedVolume> VolumesFromMountFile(const std::string& file, const std::string& home,
                                                              const VolumeLabelLookup& labelOf = {});

// This system's: /proc/self/mounts, $HOME (or the password entry's home
// directory), the labels of /dev/disk/by-label; only directories that exist.
[[nodiscard]] std::vector<MountedVolume> MountedVolumes();

}  // namespace sl
