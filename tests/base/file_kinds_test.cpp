/*
 * Covers the helpers that work on file names and files: sorting names into classes by extension,
 * texts for size and download time, path and URL splitting, and CopyFile. The name and text
 * helpers are checked with tables of input and expected result. The CopyFile tests work on real
 * files in a sandbox, including links, a pipe and a folder in the place of the target.
 */
#include "base/paths.h"
#include "base/file_kinds.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sl;

TEST(FileKinds, ClassByWholeExtension) {
    // The class comes from the extension of the last path part alone: in "dir.htm/u" the dot
    // belongs to the folder, so the file has no extension and gets 5. An empty name has a class of
    // its own, 7.
    struct Case {
        const char* name;
        int cls;
    } cases[] = {
        {"", 7},
        {"readme", 5},
        {"x.jpg", 0},
        {"b.htm", 2},
        {"c.cfg", 10},
        {"e.map", 6},
        {"f.cla", 9},
        {"g.wav", 1},
        {"h.avi", 8},
        {"i.exe", 4},
        {"dir/j.png", 0},
        {"k.sht", 2},
        {"l.pl", 3},
        {"m.zip", 5},
        {"n.ia", 1},
        // The long forms count as their three-letter kin, in any case.
        {"page.html", 2},
        {"Page.HTML", 2},
        {"p.shtml", 2},
        {"photo.jpeg", 0},
        {"photo.JPE", 0},
        {"Main.class", 9},
        {"s.aiff", 1},
        // Scripts are scripts: ".c" and ".sh" are no longer taken for text and HTML.
        {"d.c", 3},
        {"run.sh", 3},
        {"x.CPP", 3},
        {"y.tcl", 3},
        {"z.cgi", 3},
        // Parts of an extension are nothing in particular.
        {"a.HT", 5},
        {"a.ht", 5},
        {"o.", 5},
        {"q.jp", 5},
        {"r.CG", 5},
        {"t.htmlx", 5},
        {"dir.htm/u", 5},
    };
    for (const Case& c : cases) EXPECT_EQ(FileClassOf(c.name), c.cls) << c.name;
}

TEST(FileKinds, SizeAndDownloadTexts) {
    // The time assumes 3600 bytes a second and is never below one second: 216000 bytes take 60
    // seconds, 18000000 take 5000, which is 1:23:20. The size is cut to one decimal, not rounded:
    // 18000000 / 1048576 is 17.166 and gives 17.1. A negative size gives empty texts.
    struct Case {
        long long bytes;
        const char* size;
        const char* time;
    } cases[] = {
        {-1, "", ""},
        {0, "0 Bytes", ":01 @ 28.8k"},
        {1000, "1000 Bytes", ":01 @ 28.8k"},
        {1536, "1.5K", ":01 @ 28.8k"},
        {3600, "3.5K", ":01 @ 28.8k"},
        {216000, "210.9K", "1:00 @ 28.8k"},
        {1048576, "1.0Mb", "4:51 @ 28.8k"},
        {18000000, "17.1Mb", "1:23:20 @ 28.8k"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SizeText(c.bytes), c.size) << c.bytes;
        EXPECT_EQ(DownloadTimeText(c.bytes), c.time) << c.bytes;
    }
}

TEST(Paths, Helpers) {
    EXPECT_EQ(DirectoryEnding("pub"), "pub/");
    // The added separator is the kind the path already uses.
    EXPECT_EQ(DirectoryEnding("c:\\pub"), "c:\\pub\\");
    EXPECT_EQ(DirectoryEnding("/site/"), "/site/");
    // An empty path stays empty; with a slash added it would name the root.
    EXPECT_EQ(DirectoryEnding(""), "");
    EXPECT_EQ(FileNamePart("/a/b/c.htm"), "c.htm");
    EXPECT_EQ(FileNamePart("c.htm"), "c.htm");
    EXPECT_EQ(DirectoryPart("/a/b/c.htm"), "/a/b/");
    EXPECT_EQ(DirectoryPart("c.htm"), "");
    EXPECT_TRUE(HasDirectory("a/b"));
    EXPECT_FALSE(HasDirectory("b"));
    EXPECT_EQ(LastUrlSegment("http://h/x/y.gif"), "y.gif");
    EXPECT_EQ(UrlDirectory("http://h/x/y.gif"), "http://h/x/");
    // Without a slash the text comes back whole, while DirectoryPart returns an empty string in
    // that case.
    EXPECT_EQ(UrlDirectory("nothing"), "nothing");
    EXPECT_EQ(LocalRelativePath("img\\a.gif"), "img/a.gif");
    EXPECT_EQ(NormalisePath("/a/./b/../c//d"), "/a/c/d");
    // A ".." above the root is dropped.
    EXPECT_EQ(NormalisePath("/../x"), "/x");
    // The path is normalised before it is compared, and whole names are compared, so "/sitex" does
    // not count as inside "/site".
    EXPECT_TRUE(IsInsideDirectory("/site/a/../b.htm", "/site"));
    EXPECT_FALSE(IsInsideDirectory("/site/../etc/passwd", "/site/"));
    EXPECT_FALSE(IsInsideDirectory("/sitex/a", "/site/"));
    EXPECT_FALSE(IsPlainFileName(".."));
    EXPECT_FALSE(IsPlainFileName("a/b"));
    EXPECT_TRUE(IsPlainFileName("a b.txt"));
    EXPECT_EQ(FileUrl("/home/a/my site/index.htm"), "file:///home/a/my%20site/index.htm");
}

TEST(Paths, ExternalReferences) {
    // Schemes match in any case. "file:" counts as local even when "://" turns up again later in
    // the text.
    struct Case {
        const char* text;
        bool external;
    } cases[] = {{"http://x/y", true},   {"FTP://x", true},       {"MAILTO:a@b", true}, {"news:comp.lang", true},
                 {"file:///c/x", false}, {"FILE://x://y", false}, {"img/a.gif", false}, {"#top", false}};
    for (const Case& c : cases) EXPECT_EQ(IsExternalReference(c.text), c.external) << c.text;
}

TEST(FileKinds, CopyFileCopiesBytesAndFailsOnMissingSource) {
    test::Sandbox box;
    std::string data(20000, '\0');
    // 7 is odd, so all 256 byte values occur, zero included; a copy that stopped at a zero byte
    // would come out short.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    std::string src = box.write("a.bin", data);
    EXPECT_TRUE(CopyFile(src, box.path("b.bin")));
    EXPECT_EQ(test::ReadWholeFile(box.path("b.bin")), data);
    EXPECT_FALSE(CopyFile(box.path("missing"), box.path("c.bin")));
    // CopyFile does not create missing folders for its target.
    EXPECT_FALSE(CopyFile(src, box.path("no/such/dir/c.bin")));
}

TEST(FileKinds, CopyFileNeverDestroysWhatIsInTheWay) {
    sl::test::Sandbox box;
    const std::string page = box.write("site/page.htm", std::string(20000, 'p'));
    // The link's target is relative to the folder that holds the link, so "linked" leads to site/
    // in the same sandbox.
    ASSERT_EQ(::symlink("site", box.path("linked").c_str()), 0);
    // A plain open of a pipe for writing waits for a reader, so a copy that did so would hang here
    // instead of failing.
    ASSERT_EQ(::mkfifo(box.path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(box.path("folder").c_str(), 0700), 0);
    // Onto itself, by any name: refused, the file keeps every byte.
    for (const std::string& same :
         std::vector<std::string>{page, box.path("linked/page.htm"), box.path("site/../site/page.htm")}) {
        EXPECT_FALSE(CopyFile(page, same)) << same;
        EXPECT_EQ(sl::test::ReadWholeFile(page), std::string(20000, 'p')) << same;
    }
    // Onto what is no regular file: refused, left as it is.
    EXPECT_FALSE(CopyFile(page, box.path("pipe")));
    EXPECT_FALSE(CopyFile(page, box.path("folder")));
    struct stat st {};
    ASSERT_EQ(::stat(box.path("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // Over an older copy: replaced whole, no work file left beside it.
    box.write("copy.htm", std::string(30000, 'o'));
    // The older copy is longer, 30000 bytes against 20000, so writing over it without cutting it
    // would leave a tail of o's.
    EXPECT_TRUE(CopyFile(page, box.path("copy.htm")));
    EXPECT_EQ(sl::test::ReadWholeFile(box.path("copy.htm")), std::string(20000, 'p'));
    int entries = 0;
    if (DIR* d = ::opendir(box.dir().c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name).rfind("copy.htm", 0) == 0) ++entries;
        ::closedir(d);
    }
    // The count takes in every name that begins with "copy.htm", so a work file with a suffix
    // would make it 2.
    EXPECT_EQ(entries, 1);
}
