// What the real siteloom-cli binary reads and writes: no command writes over
// a file it reads, and only regular files are read.
#include "base/file_kinds.h"
#include "base/paths.h"
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using sl::test::ReadWholeFile;
using sl::test::Sandbox;

namespace {

namespace fs = std::filesystem;

// Runs the real command-line binary in throwaway directories and judges it by exit status,
// messages and the bytes left on disk. makeSite builds the same small project for the tests here,
// with a symbolic link to its folder so that one file can be reached under several names.
// contentsOf takes a snapshot before and after a command, and cleanList gives the bare list that
// "clean" prints. Tests whose commands may change files in a row of independent cases build a new
// Sandbox per case, while the others share one and rely on what earlier rows left there.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A copy of the "deps" site in site/, made a project, with a map and its
// picture beside the pages, and "linked" a symbolic link to site/.
void makeSite(const Sandbox& box) {
    const std::string from = std::string(SITELOOM_FIXTURES) + "/sites/deps/";
    // Only the top level of the fixture is walked, so the copied site is flat.
    for (const auto& entry : fs::directory_iterator(from))
        box.write("site/" + entry.path().filename().string(), ReadWholeFile(entry.path().string()));
    ASSERT_TRUE(sl::CopyFile(std::string(SITELOOM_SOURCE_DIR) + "/data/help/shapes.map", box.path("site/shapes.map")));
    ASSERT_TRUE(sl::CopyFile(std::string(SITELOOM_SOURCE_DIR) + "/data/help/shapes.gif", box.path("site/shapes.gif")));
    // The project file lies inside site/, next to the pages it lists, and is made through the
    // binary itself like any user's project.
    const auto made = sl::test::RunCli(box.dir(), "import-dir site --project site/site.prj --name Demo", box.dir());
    ASSERT_EQ(made.status, 0) << made.out;
    // The link target is relative and resolved from the link's own folder, so "linked/page.htm"
    // and "site/page.htm" are the same file under two names.
    ASSERT_EQ(::symlink("site", box.path("linked").c_str()), 0);
}

// Every file under the directory with its bytes.
std::map<std::string, std::string> contentsOf(const std::string& dir) {
    // Keyed by full path, so two snapshots of one directory can be compared entry by entry.
    std::map<std::string, std::string> files;
    // The iterator does not descend into linked directories, and the regular-file test keeps named
    // pipes out, where a read would wait for a writer.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().string()] = ReadWholeFile(entry.path().string());
    return files;
}

TEST(CliFileSafety, NoCommandWritesOverAFileItReads) {
    // The target is spelled as the plain path, with dot-dot steps, or through the link, so
    // comparing path text is not enough to pass. The target need not be the named input either:
    // shapes.gif is the map's picture, and index.htm, page.htm and footer.htm belong to the site
    // whose project is read.
    const char* const cases[] = {
        "export site/site.prj site",
        "export site/site.prj ./site/../site/",
        "export site/site.prj linked",
        "expand site/page.htm site/page.htm",
        "expand site/page.htm linked/page.htm",
        "map convert site/shapes.map site/shapes.map --type cern",
        "map convert site/shapes.map linked/shapes.map --type client",
        "map convert site/shapes.map ./site/../linked/shapes.map --type ncsa",
        "map convert site/shapes.map site/shapes.gif --type ncsa",
        "listing site/site.prj site/site.prj",
        "listing site/site.prj linked/index.htm",
        "index site/site.prj --no-browser --out site/page.htm",
        "sitemap site/site.prj --no-browser --out linked/index.htm",
        "toc site/site.prj --no-browser --out site/../linked/footer.htm",
    };
    for (const char* args : cases) {
        // A fresh site per case, so that a file one command damaged cannot make the next case fail
        // as well.
        Sandbox box;
        makeSite(box);
        const auto before = contentsOf(box.path("site"));
        const auto r = sl::test::RunCliApart(box.dir(), args, box.dir());
        // Status 2 is the refusal; an export that ran but met a problem ends with 1, as the next
        // test shows.
        EXPECT_EQ(r.status, 2) << args << ": " << r.out << r.err;
        EXPECT_TRUE(has(r.err, "itself")) << args << ": " << r.err;
        // Exactly one line end on stderr means one message, not one for each file that would have
        // been overwritten.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        const auto after = contentsOf(box.path("site"));
        for (const auto& [path, bytes] : before) {
            if (sl::FileNamePart(path) == "site.prj") continue;  // the project itself is saved at the end
            // The loop goes by the earlier snapshot, and at() throws for a path that is gone, so a
            // deleted file fails the test just as a changed one does.
            EXPECT_EQ(after.at(path), bytes) << args << ": " << path;
        }
        // The bytes of the project may differ after the run, so it is only required not to be left
        // empty.
        EXPECT_GT(sl::FileSize(box.path("site/site.prj")), 0) << args;
    }
}

TEST(CliFileSafety, AnExportIntoAnotherDirectoryStillCopiesEveryFile) {
    Sandbox box;
    makeSite(box);
    // The target "out" does not exist yet; the export has to create it.
    const auto r = sl::test::RunCli(box.dir(), "export site/site.prj out", box.dir());
    EXPECT_EQ(r.status, 1) << r.out;  // the mail address is no file
    // A byte comparison on a page and, below, on a picture covers both text and binary copies.
    EXPECT_EQ(ReadWholeFile(box.path("out/page.htm")), ReadWholeFile(box.path("site/page.htm")));
    // Once more over the copies: they are replaced whole.
    EXPECT_EQ(sl::test::RunCli(box.dir(), "export site/site.prj out", box.dir()).status, 1);
    EXPECT_EQ(ReadWholeFile(box.path("out/logo.gif")), ReadWholeFile(box.path("site/logo.gif")));
}

TEST(CliFileSafety, OnlyRegularFilesAreRead) {
    Sandbox box;
    makeSite(box);
    // Opening a pipe for reading normally waits until someone writes to it. Nobody does here, so a
    // command that opens its input before looking at what kind of file it is would hang instead of
    // failing.
    for (const char* fifo : {"pipe.prj", "pipe.htm", "pipe.gif", "pipe.map"})
        ASSERT_EQ(::mkfifo(box.path(fifo).c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(box.path("folder.prj").c_str(), 0700), 0);
    struct Case {
        const char* args;
        // Looked for as a part of stderr, which lets the "add" row give only the end of the path
        // it expects.
        const char* refusal;
    } cases[] = {
        {"info pipe.prj", "cannot read \"pipe.prj\": Is a named pipe"},
        {"check pipe.prj", "cannot read \"pipe.prj\": Is a named pipe"},
        {"refresh pipe.prj", "cannot read \"pipe.prj\": Is a named pipe"},
        {"info folder.prj", "cannot read \"folder.prj\": Is a directory"},
        {"check folder.prj", "cannot read \"folder.prj\": Is a directory"},
        {"html pipe.htm", "cannot read \"pipe.htm\": Is a named pipe"},
        {"html /dev/zero", "cannot read \"/dev/zero\": Is a device"},
        {"grep pipe.htm x", "cannot read \"pipe.htm\": Is a named pipe"},
        {"expand pipe.htm out.htm", "cannot read \"pipe.htm\": Is a named pipe"},
        {"image pipe.gif", "cannot read \"pipe.gif\": Is a named pipe"},
        {"thumb pipe.gif", "cannot read \"pipe.gif\": Is a named pipe"},
        {"map show pipe.map", "cannot read \"pipe.map\": Is a named pipe"},
        {"map show site/shapes.map --image pipe.gif", "cannot read \"pipe.gif\": Is a named pipe"},
        {"map convert pipe.map out.map --type cern", "cannot read \"pipe.map\": Is a named pipe"},
        {"add site/site.prj pipe.htm", "pipe.htm\": Is a named pipe"},
    };
    // One sandbox serves all rows, since each command is expected to be refused and leave nothing
    // behind.
    for (const Case& c : cases) {
        const auto r = sl::test::RunCliApart(box.dir(), c.args, box.dir());
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.out << r.err;
        EXPECT_TRUE(has(r.err, c.refusal)) << c.args << ": " << r.err;
    }
    // "expand" and "map convert" name these outputs, and a refused input must not leave an empty
    // or partial file there.
    EXPECT_FALSE(sl::FileExists(box.path("out.htm")));
    EXPECT_FALSE(sl::FileExists(box.path("out.map")));
}

// The files "clean" lists, one a line.
std::string cleanList(const Sandbox& box, const std::string& project) {
    // Takes stdout alone, so that messages on stderr cannot mix with the file names.
    return sl::test::RunCliApart(box.dir(), "clean " + project + " --list", box.dir()).out;
}

TEST(CliFileSafety, CleanListsOnlyTheProjectDirectorysOwnUnusedFiles) {
    Sandbox box;
    makeSite(box);
    // One name a line in alphabetical order: two files of the fixture that the project does not
    // use, and the map and picture makeSite added.
    const std::string unused = "notes.txt\nsearch.pl\nshapes.gif\nshapes.map\n";
    EXPECT_EQ(cleanList(box, "site/site.prj"), unused);
    // Through the linked folder the pages are still the project's own.
    EXPECT_EQ(cleanList(box, "linked/site.prj"), unused);
    // The parent of the link's target is the sandbox itself, so this path leads back to the same
    // project whether dot-dot is resolved in the text or by the file system.
    EXPECT_EQ(cleanList(box, "linked/../site/site.prj"), unused);
    // From here on five more entries go into site/: a dot file, an expanded copy, a configuration
    // file, a link leading outside and a pipe. None of them may appear in the list.
    box.write("site/.htaccess", "deny from all\n");
    box.write("site/korbinet.htm", "<p>expanded copy</p>");
    box.write("site/siteloom.cfg", "");
    box.write("outside.txt", "not the project's\n");
    // Relative to site/, so it points at the outside.txt written just above in the sandbox root.
    ASSERT_EQ(::symlink("../outside.txt", box.path("site/outside.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo(box.path("site/pipe").c_str(), 0600), 0);
    // The same four names as before, although the folder now holds five more entries.
    EXPECT_EQ(cleanList(box, "site/site.prj"), unused);
}

TEST(CliFileSafety, CleanDeletesOnlyOnAYes) {
    struct Case {
        // Passed on with its redirections, so the "<" rows feed the question from a file. An empty
        // input such as /dev/null counts as a no, and --list wins over --yes.
        const char* args;
        bool deletes;
    } cases[] = {
        {"clean site/site.prj", false},
        {"--no clean site/site.prj", false},
        {"--yes clean site/site.prj --list", false},
        {"--interactive clean site/site.prj < no.txt", false},
        {"--interactive clean site/site.prj < /dev/null", false},
        {"--interactive clean site/site.prj < yes.txt", true},
        {"--yes clean site/site.prj", true},
        {"--yes clean linked/site.prj", true},
    };
    for (const Case& c : cases) {
        Sandbox box;
        makeSite(box);
        // The answers lie beside site/, not in it, so they are not themselves among the unused
        // files.
        box.write("yes.txt", "y\n");
        box.write("no.txt", "n\n");
        const auto r = sl::test::RunCliApart(box.dir(), c.args, box.dir());
        // Declining is no failure: the status is 0 whether or not anything was deleted.
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_TRUE(has(r.out, "notes.txt\n")) << c.args;  // listed either way
        // notes.txt stands for the unused files; it must be gone exactly in the rows marked as
        // deleting.
        EXPECT_EQ(sl::FileExists(box.path("site/notes.txt")), !c.deletes) << c.args;
        // What the project uses is never deleted.
        for (const char* kept : {"index.htm", "page.htm", "logo.gif", "site.prj"})
            EXPECT_TRUE(sl::FileExists(box.path(std::string("site/") + kept))) << c.args << " " << kept;
    }
}

TEST(CliFileSafety, ASitePageGoesOnlyToANewFileOrOneThisProgramGenerated) {
    Sandbox box;
    makeSite(box);
    ASSERT_EQ(::mkdir(box.path("folder").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(box.path("pipe").c_str(), 0600), 0);
    // A page without the generator's mark, which is what makes it count as the user's own.
    box.write("mine.htm", "<HTML><TITLE>My own page</TITLE></HTML>");
    struct Case {
        const char* args;
        int status;
        // An empty text is found in any string, so the has() check below passes by itself for the
        // rows that succeed.
        const char* refusal;  // "" when written
    } cases[] = {
        {"index site/site.prj --no-browser --out new.htm", 0, ""},
        {"index site/site.prj --no-browser --out new.htm", 0, ""},  // generated the first time
        {"sitemap site/site.prj --no-browser --out new.htm", 0, ""},
        {"toc site/site.prj --no-browser --out mine.htm", 2,
         "is not a page this program generated (--force replaces it)"},
        {"toc site/site.prj --no-browser --out site/notes.txt", 2, "is not a page this program generated"},
        {"toc site/site.prj --no-browser --out folder", 2, "Is a directory"},
        {"toc site/site.prj --no-browser --out folder --force", 2, "Is a directory"},
        {"toc site/site.prj --no-browser --out pipe --force", 2, "Is no regular file"},
        {"toc site/site.prj --no-browser --out site/page.htm --force", 2, "itself"},
        {"toc site/site.prj --no-browser --out mine.htm --force", 0, ""},
    };
    // The order of the rows matters, as they share one sandbox: the first creates new.htm, the
    // next two replace it as a generated page, and mine.htm is given up only by the last row, with
    // --force.
    for (const Case& c : cases) {
        // Read anew before each row, so a refused command is compared with the state it met.
        const std::string mine = ReadWholeFile(box.path("mine.htm"));
        const auto r = sl::test::RunCliApart(box.dir(), c.args, box.dir());
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_TRUE(has(r.err, c.refusal)) << c.args << ": " << r.err;
        if (c.status != 0) {
            EXPECT_EQ(ReadWholeFile(box.path("mine.htm")), mine) << c.args;
        }
    }
    // new.htm was last written by "sitemap" and mine.htm by the forced "toc"; both must carry the
    // mark that lets a later run replace them without --force.
    EXPECT_TRUE(has(ReadWholeFile(box.path("new.htm")), "generated automatically by Quillmore Siteloom"));
    EXPECT_TRUE(has(ReadWholeFile(box.path("mine.htm")), "generated automatically by Quillmore Siteloom"));
}

}  // namespace
