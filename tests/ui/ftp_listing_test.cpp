// The FTP window's list rules without a window: the host's listing lines,
// the local directory and the mounted volumes at the drive level.
#include "support/sandbox.h"
#include "ui/session/list_entry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// Turns each entry into "kind:name" so that whole lists compare as text. In the expected values 1
// is the parent entry, 2 a directory and 3 a file; the parent has an empty shown name and appears
// as "1:".
std::vector<std::string> shown(const std::vector<ListEntry>& entries) {
    std::vector<std::string> out;
    for (const ListEntry& e : entries) out.push_back(std::to_string(e.kind) + ":" + e.shown());
    return out;
}

}  // namespace

TEST(FtpListing, Lines) {
    // Each case feeds raw host lines to the parser and gives the complete list expected, so an
    // extra, missing or misplaced entry fails too.
    struct Case {
        const char* name;
        // A Unix line is recognised by its form and not its length: the 40-character line for
        // short.txt gives an entry, while 44 times "d" gives none. Its name starts after the time
        // or year, wherever that stands, since the group column may be missing. A line of another
        // form gives its last word, so "Annual Report.htm" becomes "Report.htm".
        std::vector<std::string> lines;
        // True for a listing of the host's root, which gets no parent entry; otherwise "1:" comes
        // first.
        bool root;
        // Names sort by character code within a kind, so "Zebra.gif" stands before "apple.txt".
        std::vector<std::string> entries;
    } cases[] = {
        {"a Unix line's name is everything after the time, spaces kept",
         {"-rw-r--r-- 1 u g 12 Jan 01 12:00 my file.txt"},
         true,
         {"3:my file.txt"}},
        {"a directory of two words keeps both",
         {"drwxr-xr-x   2 owner    group        512 Jan 01 12:00 My Pages"},
         true,
         {"2:My Pages"}},
        {"a year in place of the time; a name with several spaces",
         {"-rw-r--r--   1 owner    group       1234 Dec 24  2019 old  copy of index.htm"},
         true,
         {"3:old  copy of index.htm"}},
        {"a server that lists no group",
         {"-rw-r--r--   1 owner       1234 Feb  3 09:15 no group.gif"},
         true,
         {"3:no group.gif"}},
        {"a symbolic link is a directory under its own name",
         {"lrwxrwxrwx   1 owner    group          9 Jan 01 12:00 www -> public_html"},
         true,
         {"2:www"}},
        {"a line of another form keeps its last word",
         {"01-01-20  12:00PM                 1234 Annual Report.htm"},
         true,
         {"3:Report.htm"}},
        {"short lines of another form are ignored; a short Unix line is an entry",
         {"total 12", std::string(44, 'd'), "-rw-r--r-- 1 u g 5 Jan 1 00:00 short.txt"},
         false,
         {"1:", "3:short.txt"}},
        {"a line of 45 characters is an entry", {std::string(40, '-') + " x.gif"}, true, {"3:x.gif"}},
        {"the root has no parent entry; sorted by kind, then name (case-sensitive)",
         {"-rw-r--r--   1 owner    group       1234 Jan 01 12:00 index.htm",
          "-rw-r--r--   1 owner    group       1234 Jan 01 12:00 Zebra.gif",
          "drwxr-xr-x   2 owner    group        512 Jan 01 12:00 pub",
          "drwxr-xr-x   2 owner    group        512 Jan 01 12:00 Bin",
          "-rw-r--r--   1 owner    group       1234 Jan 01 12:00 apple.txt"},
         true,
         {"2:Bin", "2:pub", "3:Zebra.gif", "3:apple.txt", "3:index.htm"}},
        {"outside the root the parent entry comes first",
         {"-rw-r--r--   1 owner    group       1234 Jan 01 12:00 a.htm"},
         false,
         {"1:", "3:a.htm"}},
        {"dot entries of a server that lists them are left out",
         {"drwxr-xr-x   2 owner    group        512 Jan 01 12:00 .",
          "drwxr-xr-x   2 owner    group        512 Jan 01 12:00 ..",
          "-rw-r--r--   1 owner    group       1234 Jan 01 12:00 ok.htm"},
         false,
         {"1:", "3:ok.htm"}},
    };
    // The case name is printed on a mismatch, and the remaining cases still run.
    for (const Case& c : cases) EXPECT_EQ(shown(ParseFtpListing(c.lines, c.root)), c.entries) << c.name;
}

TEST(FtpListing, LocalDirectory) {
    Sandbox box;
    box.write("Index.HTM", "x");
    box.write("logo.gif", "x");
    box.write("Readme.txt", "x");
    // Files and directories that start with a dot are treated differently: .profile is listed
    // below, the directory .hidden is not.
    box.write(".profile", "x");
    ::mkdir(box.path("Images").c_str(), 0755);
    ::mkdir(box.path(".hidden").c_str(), 0755);
    const std::string& dir = box.dir();
    std::vector<ListEntry> all = ReadLocalDirectory(dir, "*.*");
    // Shown names keep their first character and lower-case the rest; the
    // name that reaches the disk keeps its case.
    EXPECT_EQ(shown(all),
              (std::vector<std::string>{"1:", "2:Images", "3:.profile", "3:Index.htm", "3:Readme.txt", "3:logo.gif"}));
    // Index 3 follows the parent, Images and .profile. The entry is shown as "Index.htm", but file
    // operations need the real name on a case-sensitive disk.
    EXPECT_EQ(all[3].name, "Index.HTM");
    // The pattern filters files alone: the parent entry and Images stay although neither matches
    // "*.gif".
    EXPECT_EQ(shown(ReadLocalDirectory(dir, "*.gif")), (std::vector<std::string>{"1:", "2:Images", "3:logo.gif"}));
}

TEST(FtpListing, DriveLevelShowsTheMountedVolumes) {
    // One volume of each kind the test covers, with "/" as the one path that is nothing but a
    // slash. The label "ROOT" is there to show that it does not reach the list.
    const std::vector<MountedVolume> volumes{{"/", VolumeKind::Fixed, "ROOT"},
                                             {"/home/ann/", VolumeKind::Ram, ""},
                                             {"/media/ann/USB STICK/", VolumeKind::Removable, ""},
                                             {"/mnt/cd/", VolumeKind::CdRom, ""},
                                             {"/mnt/share/", VolumeKind::Network, ""},
                                             {"/mnt/floppy/", VolumeKind::Floppy, ""}};
    std::vector<ListEntry> entries = VolumeEntries(volumes);
    // The lists compared below rely on one entry per volume, in the order given.
    ASSERT_EQ(entries.size(), volumes.size());
    std::vector<std::string> names, labels;
    std::vector<int> icons;
    for (const ListEntry& e : entries) {
        EXPECT_EQ(e.kind, kEntryDrive);
        names.push_back(e.name);
        labels.push_back(e.label);
        icons.push_back(e.icon);
    }
    // Names keep the trailing slash, as they serve as directory paths. Labels drop it, so
    // "/mnt/cd/" reads "(/mnt/cd)", except for "/", which would become empty.
    EXPECT_EQ(names,
              (std::vector<std::string>{"/", "/home/ann/", "/media/ann/USB STICK/", "/mnt/cd/", "/mnt/share/",
                                        "/mnt/floppy/"}));
    // "(mount point) kind": the FTP window names the kind, not the volume label.
    EXPECT_EQ(labels,
              (std::vector<std::string>{"(/) Fixed disk", "(/home/ann) RAM drive",
                                        "(/media/ann/USB STICK) Removable disk", "(/mnt/cd) CD-ROM drive",
                                        "(/mnt/share) CD-ROM/Network", "(/mnt/floppy) Floppy disk"}));
    // A RAM drive has its own label but shares the icon of a fixed disk.
    EXPECT_EQ(icons,
              (std::vector<int>{kIconFixed, kIconFixed, kIconRemovable, kIconCdrom, kIconNetworkDrive, kIconFloppy}));
    // This system's drive level starts at the root.
    std::vector<ListEntry> current = CurrentVolumes();
    // Stops the test here if the list is empty, because front() on an empty vector is undefined.
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.front().name, "/");
}
