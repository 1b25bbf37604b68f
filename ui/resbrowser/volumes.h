// The mounted volumes the resource browser lists at its top level: the root,
// the home directory, and every mount under /media, /run/media and /mnt,
// each with the kind label a drive would have had.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sl::ui {

enum class VolumeKind { Network, Floppy, Removable, Fixed, CdRom, Other };

struct Volume {
    std::string path;   // the directory, ending in "/"
    std::string label;  // "/media/usb (Removable disk)"
    VolumeKind kind = VolumeKind::Fixed;
    bool operator==(const Volume&) const = default;
};

// The kind a mount's file system type and place give it.
VolumeKind VolumeKindOf(const std::string& fsType, const std::string& mountPoint);
// The text in brackets: the volume label (first letter kept, the rest
// lower-cased) or "Fixed disk" for a fixed disk, "Removable disk",
// "CD-ROM drive", "CD-ROM/Network" for a network mount, "(No label)".
std::string VolumeKindText(VolumeKind kind, const std::string& volumeLabel);

// The volumes of a mount table in /proc/self/mounts form. `labelOf` gives a
// device's volume label ("" when it has none); `home` is the home directory.
std::vector<Volume> VolumesFromMounts(const std::string& mountTable, const std::string& home,
                                      const std::function<std::string(const std::string& device)>& labelOf);

// The volumes of this system: /proc/self/mounts, $HOME, /dev/disk/by-label.
std::vector<Volume> MountedVolumes();

}  // namespace sl::ui
