/*
 * Tests how references in a page are split, resolved to files and rewritten. SplitReference cuts
 * off query and fragment, and HasSchemeOrHost picks out addresses that lead away from local files.
 * ResolveReference gives the path as written, while ReferencedFile also decodes percent signs.
 * RelativeLink goes the other way, from a file to a link, and RebaseReference joins both
 * directions to move a reference to another page. Nothing touches the disk; all paths are plain
 * text under an imagined /site/.
 */
#include "base/reference_paths.h"

#include <gtest/gtest.h>

using namespace sl;

TEST(ReferencePaths, SplitsPathQueryAndFragment) {
    // The query keeps its "?" and the fragment loses its "#", so hasFragment is needed to tell
    // "a.htm#" from "a.htm". The first "#" ends the query: "x.pl?q=#1" gives "?q=" and "1".
    struct Case {
        const char *value, *path, *query, *fragment;
        bool hasFragment;
    } cases[] = {
        {"a.htm", "a.htm", "", "", false},
        {"a.htm#top", "a.htm", "", "top", true},
        {"#top", "", "", "top", true},
        {"a.htm#", "a.htm", "", "", true},
        {"x.pl?q=1#r", "x.pl", "?q=1", "r", true},
        {"x.pl?q=#1", "x.pl", "?q=", "1", true},
        {"?only", "", "?only", "", false},
    };
    for (const Case& c : cases) {
        const ReferenceParts p = SplitReference(c.value);
        EXPECT_EQ(p.path, c.path) << c.value;
        EXPECT_EQ(p.query, c.query) << c.value;
        EXPECT_EQ(p.fragment, c.fragment) << c.value;
        EXPECT_EQ(p.hasFragment, c.hasFragment) << c.value;
    }
}

TEST(ReferencePaths, SchemesAndHosts) {
    for (const char* v : {"http://h/x", "mailto:me", "javascript:go()", "file:///x", "//host/x", "HTTPS://h", "a+b:c"})
        EXPECT_TRUE(HasSchemeOrHost(v)) << v;
    // A scheme must start with a letter, and its colon must come before any slash, space or "#".
    // So "1a:b", "sub/a:b" and "#x:y" are local names.
    for (const char* v : {"a.htm", "sub/a.htm", "/a.htm", "../a.htm", ":x", "1a:b", "a b:c", "#x:y", "sub/a:b"})
        EXPECT_FALSE(HasSchemeOrHost(v)) << v;
}

TEST(ReferencePaths, ResolvedFromThePageOrTheRoot) {
    const std::string root = "/site/";
    const std::string page = "/site/sub/";
    // A leading slash starts from the site root, anything else from the page's folder. Query and
    // fragment are dropped. An empty result means that no file is named, as for an address or a
    // bare fragment.
    struct Case {
        const char *value, *resolved;
    } cases[] = {
        {"pic.gif", "/site/sub/pic.gif"},
        {"../pics/a.gif", "/site/pics/a.gif"},
        {"deep/../c.htm#x", "/site/sub/c.htm"},
        {"/pics/a.gif", "/site/pics/a.gif"},
        {"/sub/../index.html", "/site/index.html"},
        {"img\\a.gif", "/site/sub/img/a.gif"},
        {"x.pl?q=1", "/site/sub/x.pl"},
        {"./", "/site/sub/"},
        {"#top", ""},
        {"", ""},
        {"http://h/a.gif", ""},
        {"javascript:go()", ""},
        {"//host/a.gif", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveReference(c.value, page, root), c.resolved) << c.value;
}

TEST(ReferencePaths, RelativeLinks) {
    // The start is a folder, with or without its final slash. Common leading folders are dropped,
    // and each one left over becomes "../": from /site/sub/deep/ to /site/docs/g.html two are
    // left, giving "../../docs/g.html".
    struct Case {
        const char *from, *to, *link;
    } cases[] = {
        {"/site/", "/site/a.htm", "a.htm"},
        {"/site/", "/site/sub/c.htm", "sub/c.htm"},
        {"/site/sub/", "/site/index.htm", "../index.htm"},
        {"/site/sub/deep/", "/site/docs/g.html", "../../docs/g.html"},
        {"/site/sub", "/site/sub/c.htm", "c.htm"},
        // Names that only begin alike are different directories.
        {"/site/subway/", "/site/sub/c.htm", "../sub/c.htm"},
        {"/site/sub/", "/site/sub/", ""},
        {"/other/", "/site/a.htm", "../site/a.htm"},
    };
    for (const Case& c : cases) EXPECT_EQ(RelativeLink(c.from, c.to), c.link) << c.from << " -> " << c.to;
}

TEST(ReferencePaths, LinksRebasedForAnotherPage) {
    // The value is resolved from its own document and then linked from the new page:
    // "../../index.html#top" in /site/sub/deep/d.htm means /site/index.html and becomes
    // "index.html#top". A bare "#top" gains the document's name, as it would otherwise point into
    // the new page. A link to the page's own folder becomes "./", because an empty link would mean
    // the page itself.
    struct Case {
        const char *value, *document, *pageDir, *link;
    } cases[] = {
        // Beside the page: as written, also names that the page would spell otherwise.
        {"a.htm", "/site/index.htm", "/site/", "a.htm"},
        {"./a.htm#x", "/site/index.htm", "/site/", "./a.htm#x"},
        {"#top", "/site/index.htm", "/site/", "index.htm#top"},
        {"/pics/a.gif", "/site/index.htm", "/site/", "pics/a.gif"},
        // From a sub-folder.
        {"c.htm", "/site/sub/index.html", "/site/", "sub/c.htm"},
        {"../../index.html#top", "/site/sub/deep/d.htm", "/site/", "index.html#top"},
        {"../c.htm", "/site/sub/deep/d.htm", "/site/", "sub/c.htm"},
        {"#c-top", "/site/sub/c.htm", "/site/", "sub/c.htm#c-top"},
        {"?q=1", "/site/sub/c.htm", "/site/", "sub/c.htm?q=1"},
        {"deep/", "/site/sub/c.htm", "/site/", "sub/deep/"},
        {"../", "/site/sub/c.htm", "/site/", "./"},
        {"/sub/../a.htm", "/site/docs/g.html", "/site/", "a.htm"},
        // To a page in a sub-folder.
        {"a.htm", "/site/index.htm", "/site/maps/", "../a.htm"},
        // Addresses stay as they are.
        {"http://example.com/x", "/site/sub/c.htm", "/site/", "http://example.com/x"},
        {"mailto:me@example.com", "/site/sub/c.htm", "/site/", "mailto:me@example.com"},
        {"//cdn.example.com/a.js", "/site/sub/c.htm", "/site/", "//cdn.example.com/a.js"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RebaseReference(c.value, c.document, c.pageDir, "/site/"), c.link) << c.value << " in " << c.document;
}

TEST(ReferencePaths, PercentDecoding) {
    // A "%" without two hex digits after it stays as it is, and decoding goes on behind it:
    // "%zz%41" gives "%zzA". Hex digits count in either case.
    struct Case {
        const char *value, *decoded;
    } cases[] = {
        {"read%20me.html", "read me.html"},
        {"%C3%A9t%c3%a9.htm", "\xC3\xA9t\xC3\xA9.htm"},
        {"100%.htm", "100%.htm"},
        {"a%2", "a%2"},
        {"%zz%41", "%zzA"},
        {"%", "%"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PercentDecoded(c.value), c.decoded) << c.value;
}

TEST(ReferencePaths, ReferencedFileAsABrowserReadsIt) {
    // The reference is split before it is decoded, so "%23" ends up as a "#" in the file name and
    // does not start a fragment. Decoded slashes and backslashes do separate folders:
    // "..%2Fshared.gif" gives /site/shared.gif, while a second decoded ".." would leave the site
    // and gives an empty result. A decoded zero byte gives an empty result too.
    struct Case {
        const char *value, *file;
    } cases[] = {
        {"my%20pic.gif", "/site/sub/my pic.gif"},
        {"%C3%BCn.gif?v=2#top", "/site/sub/\xC3\xBCn.gif"},
        {"index.htm?x=1", "/site/sub/index.htm"},
        {"/img/a%2Eb.gif", "/site/img/a.b.gif"},
        {"..%2Fshared.gif", "/site/shared.gif"},
        {"a%23b.htm", "/site/sub/a#b.htm"},
        // Written plainly, ".." keeps its meaning; decoded, it stays in the site.
        {"../../up.gif", "/up.gif"},
        {"..%2F..%2Fup.gif", ""},
        {"%2E%2E/%2E%2E/up.gif", ""},
        {"%2E%2E%5C%2E%2E%5Cup.gif", ""},
        {"pic%00.gif", ""},
        {"http://example.com/a%20b.gif", ""},
        {"?q=1", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReferencedFile(c.value, "/site/sub/", "/site/"), c.file) << c.value;
}
