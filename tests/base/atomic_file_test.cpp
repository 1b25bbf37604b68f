#include "base/atomic_file.h"
#include "support/sandbox.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace sl;
using sl::test::ReadWholeFile;
using sl::test::Sandbox;

namespace {

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Both kinds of save replace the target in one step and leave nothing
// beside it; only the flushing differs, which a test cannot see.
TEST(AtomicFile, CommitReplacesTheTargetAndAnAbandonedSaveKeepsIt) {
    const Durability kinds[] = {Durability::Flushed, Durability::Scratch};
    for (Durability kind : kinds) {
        SCOPED_TRACE(kind == Durability::Flushed ? "flushed" : "scratch");
        Sandbox box;
        std::string target = box.write("page.htm", "old contents");
        {
            AtomicFile f(target, 0640, kind);
            ASSERT_TRUE(f.isOpen());
            ASSERT_TRUE(f.write("new "));
            ASSERT_TRUE(f.write(std::string("contents\0x", 10)));
            // Nothing reaches the target before the commit.
            EXPECT_EQ(ReadWholeFile(target), "old contents");
            ASSERT_TRUE(f.Commit());
        }
        EXPECT_EQ(ReadWholeFile(target), std::string("new contents\0x", 14));
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_EQ(entries(box.dir()), (std::vector<std::string>{"page.htm"}));

        {
            AtomicFile abandoned(target, 0644, kind);
            ASSERT_TRUE(abandoned.write("half a save"));
        }
        EXPECT_EQ(ReadWholeFile(target), std::string("new contents\0x", 14));
        EXPECT_EQ(entries(box.dir()), (std::vector<std::string>{"page.htm"}));

        // A save into a directory that does not exist fails without a trace.
        AtomicFile nowhere(box.path("no/such/dir/page.htm"), 0644, kind);
        EXPECT_FALSE(nowhere.isOpen());
        EXPECT_FALSE(nowhere.write("x"));
        EXPECT_FALSE(nowhere.Commit());
        EXPECT_FALSE(WriteFileAtomically(box.path("no/such/dir/page.htm"), "x"));
        EXPECT_EQ(entries(box.dir()), (std::vector<std::string>{"page.htm"}));
    }
}

// A save to a pipe or device (as "listing PROJECT /dev/null" asks for) is
// refused: a new file renamed over it would replace the device node itself.
TEST(AtomicFile, APipeTargetIsRefusedAndStaysAPipe) {
    Sandbox box;
    const std::string pipe = box.path("out.fifo");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    EXPECT_FALSE(WriteFileAtomically(pipe, "not for the pipe"));
    {
        AtomicFile f(pipe);
        EXPECT_FALSE(f.isOpen());
        EXPECT_FALSE(f.write("text"));
        EXPECT_FALSE(f.Commit());
    }
    struct stat st {};
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(entries(box.dir()), std::vector<std::string>{"out.fifo"});
}

// A page kept elsewhere and linked into the site: the save writes the page
// the link leads to (also through a chain of relative links), the links stay.
TEST(AtomicFile, ASaveThroughLinksReplacesTheFileTheyLeadTo) {
    Sandbox box;
    const std::string real = box.write("shared/page.htm", "old");
    std::filesystem::create_directories(box.path("site"));
    ASSERT_EQ(::symlink("../shared/page.htm", box.path("site/middle.htm").c_str()), 0);
    ASSERT_EQ(::symlink("middle.htm", box.path("site/page.htm").c_str()), 0);

    ASSERT_TRUE(WriteFileAtomically(box.path("site/page.htm"), "new"));
    EXPECT_EQ(ReadWholeFile(real), "new");
    for (const char* link : {"site/page.htm", "site/middle.htm"}) {
        struct stat st {};
        ASSERT_EQ(::lstat(box.path(link).c_str(), &st), 0) << link;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link << " was replaced by a plain file";
    }
    EXPECT_EQ(entries(box.path("site")), (std::vector<std::string>{"middle.htm", "page.htm"}));

    // A link to a file not yet there: the save makes the file, the link stays.
    ASSERT_EQ(::symlink("../shared/later.htm", box.path("site/later.htm").c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(box.path("site/later.htm"), "made"));
    EXPECT_EQ(ReadWholeFile(box.path("shared/later.htm")), "made");
}

// A file without write access keeps its contents and its access, for root too.
TEST(AtomicFile, AReadOnlyTargetIsNotReplaced) {
    Sandbox box;
    const std::string path = box.write("site.prj", "kept");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(WriteFileAtomically(path, "lost"));
    EXPECT_EQ(ReadWholeFile(path), "kept");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(entries(box.dir()), (std::vector<std::string>{"site.prj"}));
}
