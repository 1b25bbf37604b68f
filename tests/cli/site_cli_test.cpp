// The site tool commands of the real siteloom-cli binary on a copy of a
// fixture site.
#include "base/paths.h"
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sys/wait.h>
#include <utime.h>

using sl::test::ReadWholeFile;
using sl::test::Sandbox;

namespace {

using Result = sl::test::CliResult;

Result cli(const Sandbox& box, const std::string& args) { return sl::test::RunCli(box.dir(), args, box.dir()); }

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void copySite(const Sandbox& box, const std::string& fixture) {
    const std::string from = std::string(SITELOOM_FIXTURES) + "/sites/" + fixture + "/";
    for (const char* n : {"index.htm", "page.htm", "footer.htm", "logo.gif", "shared.png", "broken.gif", "search.pl",
                          "notes.txt", "a.htm", "b.htm", "c.htm"})
        if (sl::FileExists(from + n)) {
            const std::string to = box.write(std::string("site/") + n, ReadWholeFile(from + n));
            // An hour old, so that a change made by the test is newer.
            const std::time_t old = std::time(nullptr) - 3600;
            utimbuf b{old, old};
            ::utime(to.c_str(), &b);
        }
}

// The check's findings come from the log in memory: a log file that cannot
// be written (here a directory stands where it goes) loses none of them.
TEST(SiteCli, TheCheckShowsItsFindingsWhenTheLogCannotBeWritten) {
    Sandbox box;
    copySite(box, "deps");
    ASSERT_EQ(cli(box, "import-dir site --project site/site.prj --name Demo").status, 0);
    std::remove(box.path("korbinet.log").c_str());
    ASSERT_TRUE(sl::MakeDirectories(box.path("korbinet.log/")));
    Result check = cli(box, "check site/site.prj");
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_TRUE(has(check.out, "Missing file \"" + box.dir() + "site/gone.gif\"")) << check.out;
    EXPECT_TRUE(has(check.out, "Unreadable graphics file \"" + box.dir() + "site/broken.gif\"")) << check.out;
}

TEST(SiteCli, ImportCheckPagesSearchExportClean) {
    Sandbox box;
    copySite(box, "deps");
    Result made = cli(box, "import-dir site --project site/site.prj --name Demo --remote-dir /www");
    ASSERT_EQ(made.status, 0) << made.out;
    Result info = cli(box, "info site/site.prj");
    EXPECT_TRUE(has(info.out, "document " + box.dir() + "site/page.htm \"Page\"")) << info.out;
    EXPECT_TRUE(has(info.out, "image    " + box.dir() + "site/shared.png")) << info.out;
    // The summary counts what the saved project lists.
    const std::size_t at = info.out.find("order positions: ");
    ASSERT_NE(at, std::string::npos) << info.out;
    const std::string positions = info.out.substr(at + 17, info.out.find(',', at) - at - 17);
    EXPECT_TRUE(has(made.out, "site.prj: " + positions + " entries listed")) << made.out;

    // The check finds the missing and the unreadable picture: status 1.
    Result check = cli(box, "check site/site.prj");
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_TRUE(has(check.out, "Missing file \"" + box.dir() + "site/gone.gif\"")) << check.out;
    EXPECT_TRUE(has(check.out, "Unreadable graphics file \"" + box.dir() + "site/broken.gif\"")) << check.out;

    for (const char* page : {"index", "toc", "sitemap"}) {
        Result r = cli(box, std::string(page) + " site/site.prj --no-browser --face Arial --size -2 --color '#102030'");
        EXPECT_EQ(r.status, 0) << page << r.out;
    }
    EXPECT_TRUE(has(ReadWholeFile(box.path("site/siteindx.htm")), "<FONT SIZE=-2 FACE=\"Arial\" COLOR=\"#102030\">"));
    EXPECT_TRUE(sl::FileExists(box.path("site/sitemap.htm")));
    EXPECT_EQ(cli(box, "index site/site.prj --no-browser --size 9").status, 2);

    Result search = cli(box, "search site/site.prj Footer --case");
    EXPECT_EQ(search.status, 0) << search.out;
    EXPECT_TRUE(has(search.out, "1 found")) << search.out;

    Result exported = cli(box, "export site/site.prj out");
    EXPECT_EQ(exported.status, 1) << exported.out;  // the mail address is no file
    EXPECT_EQ(ReadWholeFile(box.path("out/logo.gif")), ReadWholeFile(box.path("site/logo.gif")));

    Result listed = cli(box, "clean site/site.prj --list");
    EXPECT_EQ(listed.status, 0);
    EXPECT_TRUE(has(listed.out, "notes.txt"));
    EXPECT_TRUE(sl::FileExists(box.path("site/notes.txt")));
    Result cleaned = cli(box, "--yes clean site/site.prj --backup");
    EXPECT_EQ(cleaned.status, 0) << cleaned.out;
    EXPECT_FALSE(sl::FileExists(box.path("site/notes.txt")));
    EXPECT_TRUE(sl::FileExists(box.path("site/cleaned/notes.txt")));

    EXPECT_EQ(cli(box, "listing site/site.prj list.txt").status, 0);
    EXPECT_TRUE(has(ReadWholeFile(box.path("list.txt")), "     Project name: Demo\r\n"));
}

TEST(SiteCli, RefreshAddAndEmptyImport) {
    Sandbox box;
    copySite(box, "pages");
    box.write("pics/only.gif", "GIF89a");
    Result none = cli(box, "import-dir pics --project pics/p.prj --name P");
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(has(none.out, "No source files (*.htm or *.sht) were found in the directory")) << none.out;
    EXPECT_FALSE(sl::FileExists(box.path("pics/p.prj")));

    ASSERT_EQ(cli(box, "new site/site.prj --name S").status, 0);
    Result added = cli(box, "add site/site.prj site/a.htm site/b.htm");
    // a.htm shows a picture that is not there: a warning, status 1.
    EXPECT_EQ(added.status, 1) << added.out;
    EXPECT_TRUE(has(added.out, "Could not find local file \"up.gif\"")) << added.out;
    Result same = cli(box, "refresh site/site.prj --mode 2");
    EXPECT_EQ(same.status, 0) << same.out;
    EXPECT_TRUE(has(same.out, "No document changed on disk.")) << same.out;
    sl::test::WriteWholeFile(box.path("site/a.htm"), "<HTML><TITLE>New A</TITLE></HTML>");
    Result changed = cli(box, "refresh site/site.prj --mode 2");
    EXPECT_TRUE(has(changed.out, "read again")) << changed.out;
    EXPECT_TRUE(has(cli(box, "info site/site.prj").out, "\"New A\""));
}

// Pages of one name from different folders, added to a project kept
// elsewhere: each keeps its own file.
TEST(SiteCli, CopiesOfOneNameKeepEachFile) {
    Sandbox box;
    const std::string top = "<HTML><TITLE>Top</TITLE><IMG SRC='logo.gif'></HTML>";
    const std::string sub = "<HTML><TITLE>Sub</TITLE><IMG SRC=\"logo.gif\"></HTML>";
    box.write("site/index.htm", top);
    box.write("site/logo.gif", "GIF89a-top");
    box.write("site/sub/index.htm", sub);
    box.write("site/sub/logo.gif", "GIF89a-sub");
    box.write("copy/index.htm", top);
    ASSERT_TRUE(sl::MakeDirectories(box.path("proj")));
    ASSERT_EQ(cli(box, "new proj/p.prj --name P").status, 0);

    Result first = cli(box, "--yes add proj/p.prj site/index.htm");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(ReadWholeFile(box.path("proj/index.htm")), top);

    Result added = cli(box, "--yes add proj/p.prj site/sub/index.htm");
    EXPECT_EQ(added.status, 0) << added.out;
    EXPECT_EQ(ReadWholeFile(box.path("proj/index.htm")), top);
    EXPECT_EQ(ReadWholeFile(box.path("proj/logo.gif")), "GIF89a-top");
    EXPECT_EQ(ReadWholeFile(box.path("proj/index-2.htm")), sub);
    EXPECT_EQ(ReadWholeFile(box.path("proj/logo-2.gif")), "GIF89a-sub");

    // The same bytes from a third folder are the copy already there.
    Result again = cli(box, "--yes add proj/p.prj copy/index.htm");
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_FALSE(sl::FileExists(box.path("proj/index-3.htm")));

    Result info = cli(box, "info proj/p.prj");
    EXPECT_TRUE(has(info.out, "document " + box.dir() + "proj/index.htm \"Top\"")) << info.out;
    EXPECT_TRUE(has(info.out, "document " + box.dir() + "proj/index-2.htm \"Sub\"")) << info.out;
}

// An entry whose publication name would pass 260 characters is left out,
// and the command says so: it would never be published.
TEST(SiteCli, EntriesWhoseNamesDoNotFitAreLeftOut) {
    // 255 characters with its slashes: "a.htm" just fits, longer names do not.
    const std::string publishDir = "/" + std::string(253, 'p') + "/";
    struct Case {
        const char* command;  // "add" or "import-dir"
        const char* page;
        bool pageListed;
    } cases[] = {
        {"add", "a.htm", true},  // 260: the page fits, its picture does not
        {"add", "long.htm", false},  // 263: the page is left out, and so its picture
        {"import-dir", "a.htm", true},
        {"import-dir", "long.htm", false},
    };
    for (const Case& c : cases) {
        Sandbox box;
        box.write(std::string("site/") + c.page, "<HTML><TITLE>T</TITLE><IMG SRC=\"logo.gif\"></HTML>");
        box.write("site/logo.gif", "GIF89a");
        Result made;
        if (std::string(c.command) == "add") {
            ASSERT_EQ(cli(box, "new site/site.prj --name S --publish-dir " + publishDir).status, 0);
            made = cli(box, std::string("add site/site.prj site/") + c.page);
        } else {
            made = cli(box, "import-dir site --project site/site.prj --name S --publish-dir " + publishDir);
        }
        EXPECT_EQ(made.status, 1) << c.command << " " << c.page << made.out;
        // A page left out takes its picture with it: that one is never looked at.
        EXPECT_EQ(has(made.out, box.dir() + "site/logo.gif was not added to the project"), c.pageListed) << made.out;
        EXPECT_EQ(has(made.out, box.dir() + "site/" + c.page + " was not added to the project"), !c.pageListed)
            << made.out;
        const Result info = cli(box, "info site/site.prj");
        EXPECT_EQ(has(info.out, "document " + box.dir() + "site/" + c.page), c.pageListed) << info.out;
        EXPECT_FALSE(has(info.out, "site/logo.gif")) << info.out;
    }
}

}  // namespace

TEST(SiteCli, DeepCheckOfASiteInFolders) {
    Sandbox box;
    std::filesystem::copy(std::string(SITELOOM_FIXTURES) + "/sites/tree", box.path("site"),
                          std::filesystem::copy_options::recursive);
    Result made = cli(box, "import-dir site --project site/site.prj --name Tree --remote-dir /www");
    ASSERT_EQ(made.status, 0) << made.out;
    // The pages of the folders, whether or not the import reached them.
    EXPECT_NE(cli(box, "add site/site.prj site/sub/c.htm site/sub/deep/d.htm site/docs/guide.html").status, 2);
    Result plain = cli(box, "check site/site.prj");
    EXPECT_EQ(plain.status, 1) << plain.out;
    EXPECT_FALSE(has(plain.out, "Missing anchor")) << plain.out;
    Result deep = cli(box, "check site/site.prj --deep");
    EXPECT_EQ(deep.status, 1) << deep.out;
    EXPECT_TRUE(
        has(deep.out, "Missing anchor \"" + box.dir() + "site/sub/c.htm#lost\" in HREF parameter in <A> tag in d.htm"))
        << deep.out;
    EXPECT_TRUE(has(deep.out, "Missing file \"" + box.dir() + "site/pics/none.gif\"")) << deep.out;
    EXPECT_EQ(cli(box, "check site/site.prj --deeper").status, 2);
}
