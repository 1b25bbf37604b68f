/*
 * Checks the directory reader against real directories in a sandbox: what it lists, what type it
 * gives each name, and how it reports failure. A DirList opens its directory when constructed,
 * hands out entries through Next or a range loop, and closes it when destroyed. Types and
 * permission bits describe what a symbolic link leads to, not the link. The sorted helpers are
 * checked on the same directories, and give an empty result where the list cannot be opened.
 */
#include "platform/dir_list.h"

#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sl;
using sl::test::Sandbox;

namespace {

std::map<std::string, DirEntryType> listed(const std::string& dir) {
    std::map<std::string, DirEntryType> out;
    DirList list(dir);
    // A map would quietly drop a repeated name, so the result of emplace is checked to make a
    // duplicate fail the test.
    for (const DirEntry& e : list) EXPECT_TRUE(out.emplace(e.name, e.type).second) << "listed twice: " << e.name;
    return out;
}

// Linux shows one name in /proc/self/fd for each open descriptor of the process. The list's own
// descriptor is among them, which does not matter as long as two counts are compared with each
// other.
int openDescriptors() {
    int count = 0;
    DirList fds("/proc/self/fd");
    for (const DirEntry& e : fds) {
        (void)e;
        ++count;
    }
    return count;
}

}  // namespace

TEST(DirList, EachNameWithWhatItLeadsTo) {
    Sandbox box;
    box.write("page.htm", "x");
    box.write("sub/inner.gif", "x");
    // A FIFO is neither a file nor a directory, which makes it the sample for Other.
    ASSERT_EQ(::mkfifo(box.path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("page.htm", box.path("to-file").c_str()), 0);
    ASSERT_EQ(::symlink("sub", box.path("to-dir").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", box.path("dangling").c_str()), 0);

    const std::map<std::string, DirEntryType> want = {
        {"page.htm", DirEntryType::File}, {"sub", DirEntryType::Directory},    {"pipe", DirEntryType::Other},
        {"to-file", DirEntryType::File},  {"to-dir", DirEntryType::Directory}, {"dangling", DirEntryType::Missing},
    };
    EXPECT_EQ(listed(box.dir()), want);  // never "." or ".."
    // The directory's name may come without its "/".
    EXPECT_EQ(listed(box.dir().substr(0, box.dir().size() - 1)), want);

    // Just names that lead to a regular file are kept, so "to-file" is in and "to-dir", the pipe
    // and the dangling link are out. SortedDirectoryEntries below keeps all six.
    EXPECT_EQ(SortedFileNames(box.dir()), (std::vector<std::string>{"page.htm", "to-file"}));
    const std::vector<DirEntry> sorted = SortedDirectoryEntries(box.dir());
    std::vector<std::string> names;
    for (const DirEntry& e : sorted) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"dangling", "page.htm", "pipe", "sub", "to-dir", "to-file"}));
}

TEST(DirList, StatusGivesThePermissionBitsOfTheTarget) {
    Sandbox box;
    box.write("tool.sh", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(box.path("tool.sh").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("tool.sh", box.path("link").c_str()), 0);
    box.write("plain.txt", "x");
    ASSERT_EQ(::chmod(box.path("plain.txt").c_str(), 0644), 0);
    DirList list(box.dir());
    std::map<std::string, mode_t> modes;
    for (const DirEntry& e : list) {
        struct stat st {};
        ASSERT_TRUE(list.Status(e, st)) << e.name;
        // The mask drops the file type bits. A link on Linux has mode 0777 itself, so 0755 for
        // "link" shows that it was followed.
        modes[e.name] = st.st_mode & 0777;
    }
    EXPECT_EQ(modes, (std::map<std::string, mode_t>{{"tool.sh", 0755}, {"link", 0755}, {"plain.txt", 0644}}));
}

TEST(DirList, EmptyDirectoryIsOpenAndGivesNothing) {
    Sandbox box;
    DirList list(box.dir());
    // An open list with error 0 is what sets an empty directory apart from one that failed to
    // open; Next returns false for both.
    EXPECT_TRUE(list.isOpen());
    EXPECT_EQ(list.error(), 0);
    DirEntry e;
    EXPECT_FALSE(list.Next(e));
    EXPECT_FALSE(list.Next(e));  // and stays at the end
    EXPECT_TRUE(SortedFileNames(box.dir()).empty());
}

TEST(DirList, WhatCannotBeOpenedSaysWhy) {
    Sandbox box;
    box.write("file.txt", "x");
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {box.path("missing/"), ENOENT},
        {box.path("file.txt"), ENOTDIR},
        {"", ENOENT},
    };
    for (const auto& c : cases) {
        DirList list(c.path);
        EXPECT_FALSE(list.isOpen()) << c.path;
        EXPECT_EQ(list.error(), c.error) << c.path;
        DirEntry e;
        EXPECT_FALSE(list.Next(e)) << c.path;
        struct stat st {};
        // The entry names a file that does exist in the sandbox, so a failed list must refuse it
        // and not look the name up somewhere else.
        EXPECT_FALSE(list.Status(DirEntry{"file.txt", DirEntryType::File}, st)) << c.path;
        EXPECT_TRUE(SortedDirectoryEntries(c.path).empty()) << c.path;
    }
}

TEST(DirList, UnreadableDirectoryIsRefused) {
    Sandbox box;
    // The child may run as another user and must still be able to pass through the sandbox to
    // reach "locked".
    ASSERT_EQ(::chmod(box.dir().c_str(), 0755), 0);
    box.write("locked/secret.htm", "x");
    ASSERT_EQ(::chmod(box.path("locked").c_str(), 0), 0);
    // Root reads any directory, so the check runs as an ordinary user then.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it. Exit code 3 means the switch failed, 1 that the check did. _exit skips the exit
        // handlers and buffers copied from the parent.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        DirList locked(box.path("locked/"));
        // Opening the parent directory as the same user shows that the refusal comes from the mode
        // of "locked" and not from the path to it.
        DirList open(box.dir());
        ::_exit(!locked.isOpen() && locked.error() == EACCES && open.isOpen() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(box.path("locked").c_str(), 0700);
    // These checks come after the mode is given back, so a failure here does not leave a locked
    // directory behind for the cleanup.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DirList, TheDirectoryIsClosedWithTheList) {
    Sandbox box;
    box.write("a.htm", "x");
    const int before = openDescriptors();
    // One descriptor lost per round would raise the count by 200. Stopping after one entry shows
    // that closing does not depend on reading to the end.
    for (int i = 0; i < 200; ++i) {
        DirList list(box.dir());
        DirEntry e;
        ASSERT_TRUE(list.Next(e));  // left before the end on purpose
    }
    EXPECT_EQ(openDescriptors(), before);
}
