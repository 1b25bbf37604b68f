/*
 * Follows the choice and the filling of the program directory. Facts about the environment and the
 * executable go into ChooseProgramDirectory, which names a directory, its kind and, for a per-user
 * one, the shipped data to fill it from. PreparePerUserDirectory then makes that directory and
 * copies in what is missing, and CopyMissingFiles is also tested alone against files, folders and
 * links that stand in the way. The choice is tested with made-up facts, apart from one test that
 * uses the real process. That test changes an environment variable and a process-wide override, so
 * it has to put both back.
 */
#include "base/copy_missing.h"
#include "base/program_dir.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace sl;
using sl::test::ReadWholeFile;
using sl::test::Sandbox;

namespace fs = std::filesystem;

namespace {

// Gives the kind a name, so that a failed comparison prints a word instead of raw bytes.
const char* kindName(ProgramDirectoryKind kind) {
    switch (kind) {
        case ProgramDirectoryKind::Override: return "override";
        case ProgramDirectoryKind::Environment: return "environment";
        case ProgramDirectoryKind::PerUser: return "per-user";
        case ProgramDirectoryKind::Executable: return "executable";
    }
    return "?";
}

// Every path under `dir`, relative to it, sorted; directories end in "/".
std::vector<std::string> tree(const std::string& dir) {
    std::vector<std::string> names;
    // The iterator does not enter linked folders by default, and a link to a folder is listed
    // without the slash. The expected lists can thus tell a link from a real folder.
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string name = e.path().lexically_relative(dir).string();
        if (e.is_directory() && !e.is_symlink()) name += "/";
        names.push_back(name);
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

unsigned modeOf(const std::string& path) {
    struct stat st {};
    // Follows links. On failure it returns 07777, which no masked mode can equal, so a missing
    // path fails the comparison instead of matching by chance.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 07777;
}

// Sets or clears an environment variable for one scope.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string, because the text getenv points to may change with
        // the setenv below.
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // An unset variable and one set to an empty string are different states, so had_ decides
    // between setting and unsetting.
    ~EnvScope() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, at the end of the wrong scope.
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    // Holds just the pointer, so the name must live as long as the object; the tests pass string
    // literals.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// The shipped side of a seeding: two levels of folders.
void writeShippedData(const Sandbox& box) {
    box.write("share/korbinet.tag.note", "shipped note");
    box.write("share/help/index.htm", "<html>shipped index</html>");
    // The length is given because the text contains a zero byte, at which a string made from the
    // bare literal would end after six characters.
    box.write("share/help/pics/banner.gif", std::string("GIF89a\0\1", 8));
    box.write("share/res/icon_app_16.png", "PNG");
}

}  // namespace

TEST(ProgramDirectory, TheFirstRuleThatAppliesNamesTheDirectory) {
    struct Case {
        const char* what;
        // Filled by position: the --home value, SITELOOM_HOME, the executable's directory, the
        // installed data, XDG_DATA_HOME and HOME. An empty string means that the fact is absent.
        ProgramDirectoryFacts facts;
        ProgramDirectoryKind kind;
        const char* directory;
        const char* seedFrom;
    };
    const std::string bin = "/opt/sl/bin/";
    const std::string data = "/opt/sl/share/siteloom/";
    // The order of the rules is override, environment, per-user, executable. Installed data is
    // what opens the per-user rule: the build tree case has none, so its XDG_DATA_HOME is not
    // used. A source for seeding is named just for the per-user kind, since the other directories
    // are not filled.
    const Case cases[] = {
        {"--home wins over everything",
         {"/w/home", "/env/home", bin, data, "/x/data", "/home/u"},
         ProgramDirectoryKind::Override,
         "/w/home/",
         ""},
        {"SITELOOM_HOME wins over the installed place",
         {"", "/env/home/", bin, data, "/x/data", "/home/u"},
         ProgramDirectoryKind::Environment,
         "/env/home/",
         ""},
        {"installed: in XDG_DATA_HOME",
         {"", "", bin, data, "/x/data", "/home/u"},
         ProgramDirectoryKind::PerUser,
         "/x/data/siteloom/",
         "/opt/sl/share/siteloom/"},
        {"installed: XDG_DATA_HOME with its slash",
         {"", "", bin, data, "/x/data/", "/home/u"},
         ProgramDirectoryKind::PerUser,
         "/x/data/siteloom/",
         "/opt/sl/share/siteloom/"},
        {"installed: XDG_DATA_HOME unset means ~/.local/share",
         {"", "", bin, data, "", "/home/u"},
         ProgramDirectoryKind::PerUser,
         "/home/u/.local/share/siteloom/",
         "/opt/sl/share/siteloom/"},
        {"installed: a relative XDG_DATA_HOME is ignored",
         {"", "", bin, data, "rel/data", "/home/u/"},
         ProgramDirectoryKind::PerUser,
         "/home/u/.local/share/siteloom/",
         "/opt/sl/share/siteloom/"},
        {"installed without any home: beside the executable",
         {"", "", bin, data, "", ""},
         ProgramDirectoryKind::Executable,
         "/opt/sl/bin/",
         ""},
        {"installed with a relative HOME only: beside the executable",
         {"", "", bin, data, "", "home/u"},
         ProgramDirectoryKind::Executable,
         "/opt/sl/bin/",
         ""},
        {"build tree: beside the executable, whatever XDG says",
         {"", "", "/src/build/", "", "/x/data", "/home/u"},
         ProgramDirectoryKind::Executable,
         "/src/build/",
         ""},
        {"executable unknown", {"", "", "", "", "", "/home/u"}, ProgramDirectoryKind::Executable, "./", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramDirectoryChoice choice = ChooseProgramDirectory(c.facts);
        EXPECT_STREQ(kindName(choice.kind), kindName(c.kind));
        EXPECT_EQ(choice.directory, c.directory);
        EXPECT_EQ(choice.seedFrom, c.seedFrom);
    }
}

TEST(ProgramDirectory, AnInstalledTreeIsKnownByItsSharedDataAndNoBuildTreeCache) {
    Sandbox box;
    // The data is looked for beside the executable's folder: usr/bin/ leads to
    // usr/share/siteloom/.
    box.write("usr/bin/siteloom-cli", "program");
    box.write("usr/share/siteloom/help/index.htm", "page");
    box.write("build/siteloom-cli", "program");
    // This file is what marks the build tree. Without it, build/ and share/siteloom/ would lie to
    // each other just as bin/ and share/siteloom/ do under a prefix, and the build would pass for
    // an installed program.
    box.write("build/CMakeCache.txt", "cache");
    box.write("share/siteloom/help/index.htm", "page");  // beside build/, as in a source tree
    box.write("lone/bin/siteloom-cli", "program");
    box.write("filed/bin/siteloom-cli", "program");
    // The right name is not enough; it has to be a folder.
    box.write("filed/share/siteloom", "a file, not the data folder");
    struct Case {
        const char* what;
        std::string executableDirectory;
        std::string installedData;
    };
    const Case cases[] = {
        {"installed under a prefix", box.path("usr/bin/"), box.path("usr/share/siteloom/")},
        {"installed, without the slash", box.path("usr/bin"), box.path("usr/share/siteloom/")},
        {"a build tree with share/siteloom/ above it", box.path("build/"), ""},
        {"no shipped data", box.path("lone/bin/"), ""},
        {"share/siteloom is a file", box.path("filed/bin/"), ""},
        {"executable directory unknown", "", ""},
        {"a relative directory", "usr/bin/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InstalledDataFor(c.executableDirectory), c.installedData);
    }
}

// The tests run from the build tree, which must keep the executable's
// directory: were it taken for an installed tree, every test and every
// developer run would move to ~/.local/share.
TEST(ProgramDirectory, ABuildTreeUsesTheExecutablesDirectoryAndTheOverridesWin) {
    // Clears the variable for this test, so that a value set in the developer's shell does not
    // decide the result.
    EnvScope noHome("SITELOOM_HOME", nullptr);
    char exe[PATH_MAX];
    // readlink does not end the text with a zero byte, so the string below is built from the
    // returned length.
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    const std::string exeDir = fs::path(std::string(exe, static_cast<std::size_t>(n))).parent_path().string() + "/";

    ProgramDirectoryFacts facts = CurrentProgramDirectoryFacts();
    EXPECT_EQ(facts.executableDirectory, exeDir);
    EXPECT_EQ(facts.installedData, "");
    EXPECT_EQ(ProgramDirectory(), exeDir);

    {
        EnvScope home("SITELOOM_HOME", "/somewhere/else");
        EXPECT_EQ(ProgramDirectory(), "/somewhere/else/");
        // The override lasts for the whole process and beats the variable set above.
        SetProgramDirectoryOverride("/given/dir");
        EXPECT_EQ(ProgramDirectory(), "/given/dir/");
        // An empty override takes it away again. Without this line later tests in the same process
        // would still see /given/dir.
        SetProgramDirectoryOverride("");
        EXPECT_EQ(ProgramDirectory(), "/somewhere/else/");
    }
    // The inner scope has ended, which brings back the unset variable, so the executable's
    // directory applies again.
    EXPECT_EQ(ProgramDirectory(), exeDir);
}

TEST(ProgramDirectory, PerUserDirectoryIsMadePrivateAndFilledWithoutReplacingTheUsersFiles) {
    Sandbox box;
    writeShippedData(box);
    ProgramDirectoryChoice choice;
    choice.kind = ProgramDirectoryKind::PerUser;
    choice.directory = box.path("home/.local/share/siteloom/");
    choice.seedFrom = box.path("share/");

    // No part of home/.local/share/siteloom/ exists yet, so this call has to make the parents as
    // well as the directory.
    ASSERT_TRUE(PreparePerUserDirectory(choice));
    // The topmost folder checked and the innermost one are both closed to other users, so privacy
    // does not rest on the last folder alone.
    EXPECT_EQ(modeOf(box.path("home/.local")), 0700u);
    EXPECT_EQ(modeOf(box.path("home/.local/share/siteloom")), 0700u);
    EXPECT_EQ(tree(choice.directory),
              (std::vector<std::string>{"help/", "help/index.htm", "help/pics/", "help/pics/banner.gif",
                                        "korbinet.tag.note", "res/", "res/icon_app_16.png"}));
    EXPECT_EQ(ReadWholeFile(choice.directory + "help/pics/banner.gif"), std::string("GIF89a\0\1", 8));

    // The user changes one page, removes a picture and adds a file; the next
    // start brings back only what is missing.
    sl::test::WriteWholeFile(choice.directory + "help/index.htm", "my own index");
    ::unlink((choice.directory + "res/icon_app_16.png").c_str());
    sl::test::WriteWholeFile(choice.directory + "siteloom.cfg", "settings");
    // The same call runs at every start, so it must be harmless on a directory that is already
    // filled: the changed page and the added file stay, and the removed picture returns.
    ASSERT_TRUE(PreparePerUserDirectory(choice));
    EXPECT_EQ(ReadWholeFile(choice.directory + "help/index.htm"), "my own index");
    EXPECT_EQ(ReadWholeFile(choice.directory + "res/icon_app_16.png"), "PNG");
    EXPECT_EQ(ReadWholeFile(choice.directory + "siteloom.cfg"), "settings");

    // A directory that cannot be made (a file stands in the way) is a failure.
    box.write("blocked", "a file");
    choice.directory = box.path("blocked/siteloom/");
    // The failure is reported through the return value, so a caller has to look at it before using
    // the directory.
    EXPECT_FALSE(PreparePerUserDirectory(choice));
}

TEST(CopyMissingFiles, CopiesWhatIsMissingAndLeavesEveryExistingEntryAsItIs) {
    Sandbox box;
    writeShippedData(box);
    const std::string to = box.path("user/");
    box.write("user/help/index.htm", "the user's page");
    // Where the shipped tree has a folder, the user has a file, and the other
    // way round; and a link that points outside: nothing is written through it.
    box.write("user/res", "a file named res");
    // A folder under the name of a shipped file; the file is neither put inside it nor put in its
    // place.
    ASSERT_EQ(::mkdir(box.path("user/korbinet.tag.note").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(box.path("outside").c_str(), 0755), 0);
    // A link in the place of the shipped folder help/pics. Following it would put banner.gif into
    // a directory outside the user's tree.
    ASSERT_EQ(::symlink(box.path("outside").c_str(), box.path("user/help/pics").c_str()), 0);

    CopyMissingResult result = CopyMissingFiles(box.path("share"), to);
    // All four shipped files are held back: the page exists, the note's name is a folder, the
    // picture's folder is a link and the icon's folder is a file. Such conflicts count as skipped,
    // not as failed.
    EXPECT_EQ(result.copied, 0);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(ReadWholeFile(to + "help/index.htm"), "the user's page");
    EXPECT_EQ(ReadWholeFile(to + "res"), "a file named res");
    EXPECT_TRUE(fs::is_empty(box.path("outside")));
    EXPECT_EQ(tree(to),
              (std::vector<std::string>{"help/", "help/index.htm", "help/pics", "korbinet.tag.note/", "res"}));

    // A dangling link is an entry too: the copy does not create its target.
    ::unlink((to + "help/pics").c_str());
    // A real folder replaces the link, so that the copy now gets down to banner.gif itself and
    // meets the dangling link there.
    ASSERT_EQ(::mkdir((to + "help/pics").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(box.path("nowhere.gif").c_str(), (to + "help/pics/banner.gif").c_str()), 0);
    result = CopyMissingFiles(box.path("share/"), to);
    EXPECT_EQ(result.copied, 0);
    // fs::exists follows links, but this path is the link's target itself, so the check shows that
    // nothing was written through the link.
    EXPECT_FALSE(fs::exists(box.path("nowhere.gif")));
}

TEST(CopyMissingFiles, FollowsLinksOnTheShippedSideAndAtTheTopOfTheTarget) {
    Sandbox box;
    writeShippedData(box);
    // A distribution may link a shipped file to a shared copy; the user may
    // keep the whole program directory elsewhere through a link.
    ASSERT_EQ(::symlink(box.path("share/help/index.htm").c_str(), box.path("share/welcome.htm").c_str()), 0);
    ASSERT_EQ(::mkdir(box.path("real").c_str(), 0700), 0);
    // A link given as the target itself is followed, unlike a link found further down in the
    // target.
    ASSERT_EQ(::symlink(box.path("real").c_str(), box.path("linked").c_str()), 0);

    CopyMissingResult result = CopyMissingFiles(box.path("share/"), box.path("linked"));
    // The four shipped files and the linked welcome.htm. Folders are made on the way but not
    // counted.
    EXPECT_EQ(result.copied, 5);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(ReadWholeFile(box.path("real/welcome.htm")), "<html>shipped index</html>");
    // The copy is a file with the content, not another link, so it does not depend on the shipped
    // tree staying where it is.
    EXPECT_FALSE(fs::is_symlink(box.path("real/welcome.htm")));
    // Each copy went in under its own name and left no working file beside it.
    EXPECT_EQ(tree(box.path("real/")),
              (std::vector<std::string>{"help/", "help/index.htm", "help/pics/", "help/pics/banner.gif",
                                        "korbinet.tag.note", "res/", "res/icon_app_16.png", "welcome.htm"}));
}

TEST(CopyMissingFiles, ReportsAMissingSourceOrATargetThatIsNoDirectory) {
    Sandbox box;
    writeShippedData(box);
    box.write("plain", "not a directory");
    struct Case {
        const char* what;
        std::string from, to;
    };
    // Each case has one fault: the first uses an existing folder as its target, the other two a
    // complete source.
    const Case cases[] = {
        {"no shipped data", box.path("no-such-share/"), box.path("share/")},
        {"target is a file", box.path("share/"), box.path("plain")},
        {"target is missing", box.path("share/"), box.path("missing/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyMissingResult result = CopyMissingFiles(c.from, c.to);
        EXPECT_EQ(result.copied, 0);
        // One entry for the whole run, not one for each of the four shipped files: the copy gives
        // up before it goes through the tree.
        EXPECT_EQ(result.failed.size(), 1u);
    }
    // CopyMissingFiles does not make its target, so the directory has to exist before the call.
    EXPECT_FALSE(fs::exists(box.path("missing")));
    EXPECT_EQ(ReadWholeFile(box.path("plain")), "not a directory");
}
