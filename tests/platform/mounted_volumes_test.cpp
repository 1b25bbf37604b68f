// The one mounted-volumes reader of the file dialog, the resource browser
// and the FTP window, on a fixture mount table.
#include "platform/mounted_volumes.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace sl;
using sl::test::Sandbox;

namespace {

// Checks how a mount table becomes the list of volumes shown to the user: which mount points are
// kept, how each gets its kind and label, and how its display name is put together. The table is
// handed in as a file or a literal string, along with a home directory and, where labels matter, a
// lookup from device to label. The results therefore do not depend on the machine. The last test
// alone reads the real system, so it asserts only what holds on any machine.
const std::string kFixture = std::string(SITELOOM_FIXTURES) + "/mounts/mounts";

// Takes the place of the udev lookup. An unlisted device gets an empty label, and its display name
// then falls back to the text for its kind.
std::string labelOf(const std::string& device) {
    if (device == "/dev/sda2") return "HOMEDISK";
    if (device == "/dev/sdb1") return "USB STICK";
    return "";
}

}  // namespace

TEST(MountedVolumes, FixtureTableGivesTheRootTheHomeAndTheMountsBelowMediaAndMnt) {
    const std::vector<MountedVolume> v = VolumesFromMountFile(kFixture, "/home/ann/", labelOf);
    // The whole vector is compared, so the order counts too: the root, then the home, then the
    // rest by path. Every mount point ends in a slash.
    const std::vector<MountedVolume> expected{
        {"/", VolumeKind::Fixed, ""},
        // The home directory is no mount point: it takes the kind and label of /home.
        {"/home/ann/", VolumeKind::Fixed, "HOMEDISK"},
        {"/media/ann/USB STICK/", VolumeKind::Removable, "USB STICK"},
        // The later CD-ROM mount over /mnt/cd hides the disk mounted there first.
        {"/mnt/cd/", VolumeKind::CdRom, ""},
        {"/mnt/floppy/", VolumeKind::Floppy, ""},
        {"/mnt/music/", VolumeKind::Network, ""},
        {"/mnt/ram/", VolumeKind::Ram, ""},
        {"/mnt/share/", VolumeKind::Network, ""},
        {"/mnt/tab\tand\\slash/", VolumeKind::Fixed, ""},
        {"/run/media/ann/DISC/", VolumeKind::CdRom, ""},
    };
    EXPECT_EQ(v, expected) << "/proc, /run, /srv/data, /media itself and a relative point are no volumes";

    std::vector<std::string> names;
    // The display name drops the closing slash, except for the root, and recases only the label:
    // "USB STICK" becomes "Usb stick" while the path keeps its capitals.
    for (const MountedVolume& m : v) names.push_back(m.DisplayName());
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "/ (Fixed disk)",
                  "/home/ann (Homedisk)",
                  "/media/ann/USB STICK (Usb stick)",
                  "/mnt/cd (CD-ROM drive)",
                  "/mnt/floppy (Floppy disk)",
                  "/mnt/music (CD-ROM/Network)",
                  "/mnt/ram (RAM drive)",
                  "/mnt/share (CD-ROM/Network)",
                  "/mnt/tab\tand\\slash (Fixed disk)",
                  "/run/media/ann/DISC (CD-ROM drive)",
              }));
}

TEST(MountedVolumes, RootAndHomeStandWithoutATableAndAreListedOnce) {
    // An empty table still yields the root, and a home equal to the root adds no second row.
    EXPECT_EQ(VolumesFromMountTable("", "/"), (std::vector<MountedVolume>{{"/", VolumeKind::Fixed, ""}}));
    EXPECT_EQ(VolumesFromMountTable("", "relative/home").size(), 1u) << "a relative home is left out";
    // The home is tidied before it is listed: doubled slashes and "." go, and "x/.." cancels out,
    // which leaves "/home/bob/".
    const std::vector<MountedVolume> v = VolumesFromMountTable("overlay / overlay rw 0 0\n", "//home//bob/./x/../");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1].mountPoint, "/home/bob/");
    // A table file that cannot be opened counts as an empty table, and an empty home adds nothing.
    EXPECT_EQ(VolumesFromMountFile("/nonexistent/mounts", "").size(), 1u);
    // A home on a RAM file system of its own shows as a RAM drive.
    const std::vector<MountedVolume> ram = VolumesFromMountTable("tmpfs /home/ann tmpfs rw 0 0\n", "/home/ann");
    ASSERT_EQ(ram.size(), 2u);
    EXPECT_EQ(ram[1].kind, VolumeKind::Ram);
    EXPECT_EQ(ram[0].kind, VolumeKind::Fixed);
}

TEST(MountedVolumes, LabelsComeFromUdevLinksByTheirTargets) {
    Sandbox devices, labels;
    devices.write("sdb1", "");
    devices.write("sdc1", "");
    // The link's name holds a literal backslash, "x20" and "STICK", which is how udev writes a
    // space. The lookup has to decode it.
    ASSERT_EQ(::symlink(devices.path("sdb1").c_str(), labels.path("USB\\x20STICK").c_str()), 0);
    // A link whose target is missing must not disturb the labels of the others.
    ASSERT_EQ(::symlink("../nowhere", labels.path("GONE").c_str()), 0);
    const VolumeLabelLookup lookup = LabelsInDirectory(labels.dir());
    EXPECT_EQ(lookup(devices.path("sdb1")), "USB STICK");
    EXPECT_EQ(lookup(devices.dir() + "./sdb1"), "USB STICK") << "the device is compared by its real path";
    EXPECT_EQ(lookup(devices.path("sdc1")), "");
    EXPECT_EQ(lookup("server:/export"), "");
    EXPECT_EQ(LabelsInDirectory("/nonexistent/")(devices.path("sdb1")), "");
}

TEST(MountedVolumes, KindsAndTheirLabels) {
    // The first three calls differ only in the mount point: a disk is removable strictly below
    // /media, not at /media itself nor under a name that merely starts alike.
    EXPECT_EQ(VolumeKindOf("/dev/sdb1", "vfat", "/media/usb"), VolumeKind::Removable);
    EXPECT_EQ(VolumeKindOf("/dev/sdb1", "vfat", "/media"), VolumeKind::Fixed);
    EXPECT_EQ(VolumeKindOf("/dev/sdb1", "vfat", "/mediafiles/x"), VolumeKind::Fixed);
    EXPECT_EQ(VolumeKindOf("host:/x", "fuse.sshfs", "/mnt/x"), VolumeKind::Network);
    // The floppy device decides here, although the mount point is below /media.
    EXPECT_EQ(VolumeKindOf("/dev/fd0", "vfat", "/media/floppy"), VolumeKind::Floppy);
    EXPECT_STREQ(VolumeKindLabel(VolumeKind::Fixed), "Fixed disk");
    EXPECT_STREQ(VolumeKindLabel(VolumeKind::Removable), "Removable disk");
    EXPECT_STREQ(VolumeKindLabel(VolumeKind::CdRom), "CD-ROM drive");
    EXPECT_STREQ(VolumeKindLabel(VolumeKind::Network), "CD-ROM/Network");
    EXPECT_STREQ(VolumeKindLabel(VolumeKind::Floppy), "Floppy disk");
    EXPECT_STREQ(VolumeKindLabel(VolumeKind::Ram), "RAM drive");
}

TEST(MountedVolumes, ThisSystemListsTheRootFirstAndOnlyDirectoriesThatExist) {
    const std::vector<MountedVolume> v = MountedVolumes();
    // Calling front() on an empty vector is undefined, so the test has to stop here if nothing was
    // listed.
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.front().mountPoint, "/");
    for (const MountedVolume& m : v) EXPECT_EQ(::access(m.mountPoint.c_str(), F_OK), 0) << m.mountPoint;
}
