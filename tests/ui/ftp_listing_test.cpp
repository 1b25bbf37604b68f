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

std::vector<std::string> shown(const std::vector<ListEntry>& entries) {
    std::vector<std::string> out;
    for (const ListEntry& e : entries) out.push_back(std::to_string(e.kind) + ":" + e.shown());
    return out;
}

}  // namespace

TEST(FtpListing, Lines) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool root;
        std::vector<std::string> entries;
    } cases[] = {
        {"a Unix line's name is everything after the time, spaces kept",
         {"-rw-r--r-- 1 u g 12 Jan 01 12:00 my file.txt"}, true, {"3:my file.txt"}},
        {"a directory of two words keeps both",
         {"drwxr-xr-x   2 owner    group        512 Jan 01 12:00 My Pages"}, true, {"2:My Pages"}},
        {"a year in place of the time; a name with several spaces",
         {"-rw-r--r--   1 owner    group       1234 Dec 24  2019 old  copy of index.htm"}, true,
         {"3:old  copy of index.htm"}},
        {"a server that lists no group",
         {"-rw-r--r--   1 owner       1234 Feb  3 09:15 no group.gif"}, true, {"3:no group.gif"}},
        {"a symbolic link is a directory under its own name",
         {"lrwxrwxrwx   1 owner    group          9 Jan 01 12:00 www -> public_html"}, true, {"2:www"}},
        {"a line of another form keeps its last word",
         {"01-01-20  12:00PM                 1234 Annual Report.htm"}, true, {"3:Report.htm"}},
        {"short lines of another form are ignored; a short Unix line is an entry",
         {"total 12", std::string(44, 'd'), "-rw-r--r-- 1 u g 5 Jan 1 00:00 short.txt"}, false, {"1:", "3:short.txt"}},
        {"a line of 45 characters is an entry", {std::string(40, '-') + " x.gif"}, true, {"3:x.gif"}},
        {"the root has no parent entry; sorted by kind, then name (case-sensitive)",
         {"-rw-r--r--   1 owner    group       1234 Jan 01 12:00 index.htm",
          "-rw-r--r--   1 owner    group       1234 Jan 01 12:00 Zebra.gif",
          "drwxr-xr-x   2 owner    group        512 Jan 01 12:00 pub",
          "drwxr-xr-x   2 owner    group        512 Jan 01 12:00 Bin",
          "-rw-r--r--   1 owner    group       1234 Jan 01 12:00 apple.txt"},
         true, {"2:Bin", "2:pub", "3:Zebra.gif", "3:apple.txt", "3:index.htm"}},
        {"outside the root the parent entry comes first",
         {"-rw-r--r--   1 owner    group       1234 Jan 01 12:00 a.htm"}, false, {"1:", "3:a.htm"}},
        {"dot entries of a server that lists them are left out",
         {"drwxr-xr-x   2 owner    group        512 Jan 01 12:00 .",
          "drwxr-xr-x   2 owner    group        512 Jan 01 12:00 ..",
          "-rw-r--r--   1 owner    group       1234 Jan 01 12:00 ok.htm"},
         false, {"1:", "3:ok.htm"}},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(ParseFtpListing(c.lines, c.root)), c.entries) << c.name;
}

TEST(FtpListing, LocalDirectory) {
    Sandbox box;
    box.write("Index.HTM", "x");
    box.write("logo.gif", "x");
    box.write("Readme.txt", "x");
    box.write(".profile", "x");
    ::mkdir(box.path("Images").c_str(), 0755);
    ::mkdir(box.path(".hidden").c_str(), 0755);
    const std::string dir = box.dir();
    std::vector<ListEntry> all = ReadLocalDirectory(dir, "*.*");
    // Shown names keep their first character and lower-case the rest; the
    // name that reaches the disk keeps its case.
    EXPECT_EQ(shown(all), (std::vector<std::string>{"1:", "2:Images", "3:.profile", "3:Index.htm", "3:Readme.txt",
                                                     "3:logo.gif"}));
    EXPECT_EQ(all[3].name, "Index.HTM");
    EXPECT_EQ(shown(ReadLocalDirectory(dir, "*.gif")), (std::vector<std::string>{"1:", "2:Images", "3:logo.gif"}));
}

TEST(FtpListing, MountedVolumes) {
    Sandbox box;
    const std::string home = box.dir().substr(0, box.dir().size() - 1);
    const std::string mounts =
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "proc /proc proc rw 0 0\n"
        "tmpfs " + home + " tmpfs rw 0 0\n"
        "/dev/sdb1 /elsewhere vfat rw 0 0\n";
    std::vector<ListEntry> volumes = MountedVolumes(mounts, home);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].name, "/");
    EXPECT_EQ(volumes[0].label, "(/) Fixed disk");
    EXPECT_EQ(volumes[0].kind, kEntryDrive);
    EXPECT_EQ(volumes[0].icon, kIconFixed);
    EXPECT_EQ(volumes[1].name, home + "/");
    EXPECT_EQ(volumes[1].label, "(" + home + ") RAM drive");
}
