// Where the links of a fetched page lead on the server.
#include "site/import_site_links.h"

#include <gtest/gtest.h>

using namespace sl;

namespace {

// Each row joins a link to the directory of its page: "../pic.gif" on /sub/d.htm starts from
// /sub/, drops "sub" and gives /pic.gif. Query and fragment are cut off, and backslashes count as
// slashes.
TEST(ServerLinks, ResolvedAgainstThePagesOwnPath) {
    // In "e%3%33.htm" the %33 decodes to "3", which would turn the stray "%3" before it into a new
    // escape, %33. That stray percent sign is therefore written as %25, giving e%2533.htm, and
    // resolving the result again cannot decode it further.
    const struct {
        // A path ending in "/" is its own directory, so "/sub/" and "/sub/d.htm" resolve e.htm
        // alike.
        const char* page;
        const char* link;
        const char* server;  // "" when the link names no server path
    } cases[] = {
        {"/sub/d.htm", "pic.gif", "/sub/pic.gif"},
        {"/sub/d.htm", "./pic.gif", "/sub/pic.gif"},
        {"/sub/d.htm", "../pic.gif", "/pic.gif"},
        {"/sub/deep/d.htm", "../../img/a.gif", "/img/a.gif"},
        {"/sub/d.htm", "../../../pic.gif", "/pic.gif"},  // ".." above the root stays at the root
        {"/sub/d.htm", "/img/a.gif", "/img/a.gif"},
        {"/sub/d.htm", "/img/../a.gif", "/a.gif"},
        {"/sub/d.htm", "deep/e.html", "/sub/deep/e.html"},
        {"/sub/d.htm", "e.htm?x=1&y=2", "/sub/e.htm"},
        {"/sub/d.htm", "e.htm#part", "/sub/e.htm"},
        {"/sub/d.htm", "e.htm?x#part", "/sub/e.htm"},
        {"/sub/d.htm", "img\\a.gif", "/sub/img/a.gif"},
        {"/sub/d.htm", "deep/", "/sub/deep/"},
        {"/sub/d.htm", ".", "/sub/"},
        {"/sub/d.htm", "..", "/"},
        {"/sub/d.htm", "deep/..", "/sub/"},
        {"/sub/", "e.htm", "/sub/e.htm"},
        {"/d.htm", "a//b.gif", "/a/b.gif"},
        {"/sub/d.htm", "Pic.GIF", "/sub/Pic.GIF"},  // the case is the server's
        {"/sub/d.htm", "%2e%2e/%2E%2E/x.htm", "/x.htm"},  // escaped dots are dots
        {"/sub/d.htm", "%41b%7e.htm", "/sub/Ab~.htm"},
        {"/sub/d.htm", "a%20b.htm", "/sub/a%20b.htm"},  // other escapes stay as sent
        {"/sub/d.htm", "a%2Fb.htm", "/sub/a%2Fb.htm"},
        {"/sub/d.htm", "a%2", "/sub/a%2"},
        {"/sub/d.htm", "a%zz.htm", "/sub/a%zz.htm"},
        // A "%" that would make a new escape with a decoded character.
        {"/sub/d.htm", "%%32e%%32e/x.htm", "/sub/%252e%252e/x.htm"},
        {"/sub/d.htm", "e%3%33.htm", "/sub/e%2533.htm"},
        {"/sub/d.htm", "e%%333%tm", "/sub/e%2533%tm"},
        {"/sub/d.htm", "#top", ""},
        {"/sub/d.htm", "?page=2", ""},
        {"/sub/d.htm", "", ""},
        {"/sub/d.htm", "//other.example/x.htm", ""},
        {"/sub/d.htm", "http://other.example/x.htm", ""},
        {"/sub/d.htm", "mailto:me@example.org", ""},
        {"/sub/d.htm", "javascript:history.back()", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " + " + c.link);
        // The link comes first and the page second, the reverse of the table's columns.
        EXPECT_EQ(ResolveServerLink(c.link, c.page), c.server);
    }
}

TEST(ServerLinks, TheSitesOwnAbsoluteAddresses) {
    const struct {
        const char* url;
        const char* site;
        bool own;
        // Empty for a refused address and also for the site's root, so only the returned bool
        // tells the two apart.
        const char* relative;
    } cases[] = {
        {"http://www.example.org/a.htm", "http://www.example.org/", true, "a.htm"},
        {"HTTP://WWW.Example.org/dir/a.htm", "http://www.example.org/", true, "dir/a.htm"},
        {"http://www.example.org/a.htm", "http://www.example.org", true, "a.htm"},
        {"http://www.example.org", "http://www.example.org/", false, ""},
        {"http://www.example.org/", "http://www.example.org/", true, ""},
        {"http://www.example.organic/a.htm", "http://www.example.org", false, ""},
        {"http://elsewhere.example/a.htm", "http://www.example.org/", false, ""},
        {"http://www.example.org/a.htm", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " in " + c.site);
        // The starting text shows that a refusal clears the output rather than leaving the old
        // value in it.
        std::string relative = "unchanged";
        EXPECT_EQ(SiteRelativePart(c.url, c.site, relative), c.own);
        EXPECT_EQ(relative, c.relative);
    }
}

}  // namespace
