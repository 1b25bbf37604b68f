// AbsolutePath: command-line and browser paths made absolute against the
// current directory and normalised, their case kept.
#include "base/paths.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <climits>
#include <unistd.h>

using namespace sl;
using sl::test::Sandbox;

namespace {

// Runs the test in a directory of its own and goes back afterwards.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir) {
        if (!::getcwd(previous_, sizeof previous_)) previous_[0] = 0;
        entered_ = ::chdir(dir.c_str()) == 0;
    }
    ~InDirectory() {
        if (previous_[0]) (void)::chdir(previous_);
    }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;
    bool entered() const { return entered_; }

private:
    char previous_[PATH_MAX];
    bool entered_ = false;
};

}  // namespace

TEST(AbsolutePath, RelativePathsJoinTheCurrentDirectoryAndEveryPathIsNormalised) {
    Sandbox box;
    ASSERT_TRUE(MakeDirectories(box.path("Site/Sub")));
    InDirectory here(box.path("Site/Sub"));
    ASSERT_TRUE(here.entered());
    char current[PATH_MAX];
    ASSERT_NE(::getcwd(current, sizeof current), nullptr);
    const std::string cwd = current;  // as the system names it, links resolved
    const std::string parent = DirectoryPart(cwd);
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Index.HTM", cwd + "/Index.HTM"},  // case kept
        {"./pics/../Logo.GIF", cwd + "/Logo.GIF"},  // "." and ".." resolved
        {"../Up.htm", parent + "Up.htm"},  // above the current directory
        {"../../../../../../../../../../x", "/x"},  // no higher than the root
        {"a//b///c.htm", cwd + "/a/b/c.htm"},  // repeated "/" folded
        {"dir/", cwd + "/dir/"},  // a directory keeps its "/"
        {"", cwd + "/"},  // the current directory itself
        {"/srv/www/./Site/../Index.htm", "/srv/www/Index.htm"},  // absolute: only normalised
        {"//srv//www", "/srv/www"},
        {"/", "/"},
        {"/..", "/"},
        {"my site/#1.htm", cwd + "/my site/#1.htm"},  // blanks and signs pass untouched
    };
    for (const Case& c : cases) EXPECT_EQ(AbsolutePath(c.in), c.out) << "\"" << c.in << "\"";
}

TEST(AbsolutePath, ARemovedCurrentDirectoryLeavesTheRelativePathNormalised) {
    Sandbox box;
    ASSERT_TRUE(MakeDirectories(box.path("gone")));
    InDirectory here(box.path("gone"));
    ASSERT_TRUE(here.entered());
    ASSERT_EQ(::rmdir(box.path("gone").c_str()), 0);
    EXPECT_EQ(AbsolutePath("a/./b/../c.htm"), "a/c.htm");
    EXPECT_EQ(AbsolutePath("/abs/../x.htm"), "/x.htm");
}

TEST(IsSameFile, LinksAndDotsLeadToTheSameFileAndCaseDoesNot) {
    Sandbox box;
    box.write("site/page.htm", "<HTML></HTML>");
    box.write("site/Page.htm", "<HTML>other</HTML>");
    ASSERT_EQ(::symlink("site", box.path("linked").c_str()), 0);
    ASSERT_EQ(::link(box.path("site/page.htm").c_str(), box.path("hard.htm").c_str()), 0);
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {box.path("site/page.htm"), box.path("site/page.htm"), true},
        {box.path("site/page.htm"), box.path("linked/page.htm"), true},
        {box.path("site/page.htm"), box.path("site/../linked/./page.htm"), true},
        {box.path("site/page.htm"), box.path("hard.htm"), true},
        {box.path("site/new.htm"), box.path("linked/new.htm"), true},  // not there yet, same place
        {box.path("site/page.htm"), box.path("site/Page.htm"), false},
        {box.path("site/page.htm"), box.path("site/new.htm"), false},
        {box.path("site/page.htm"), box.path("site"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(RealPath(box.path("linked/sub/../page.htm")), RealPath(box.path("site/page.htm")));
}
