// The site index, table of contents and site map of a site kept in
// folders: every link of a generated page leads, from where that page
// stands, to the place the source page's link leads to.
#include "../project/site_fixture.h"
#include "base/reference_paths.h"
#include "html/chtmldoc.h"
#include "project/project_ops.h"
#include "site/site_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace sl;
using namespace sl::test;

namespace {

const std::vector<std::string> kTreePages{"index.html",     "A.htm",          "a.htm",           "sub/c.htm",
                                          "sub/index.html", "sub/deep/d.htm", "docs/guide.html", "news/index.html"};

// Links of the tree site that lead nowhere on purpose.
const std::vector<std::string> kMissingOnPurpose{"missing.htm", "gone.htm", "docs/guide.html#nosuch", "sub/c.htm#lost"};

struct TreePages {
    SiteWorld w{"tree"};
    TreePages() {
        for (int i = 0; i <= 5; ++i)
            WriteWholeFile(w.config->programDirectory() + "tree_" + std::to_string(i) + ".gif", "GIF89a");
        w.doc->TargetAt(w.doc->CurrentTargetIndex()).homePageLocal = "index.html";
        std::vector<std::string> files;
        for (const auto& n : kTreePages) files.push_back(w.site + n);
        EXPECT_TRUE(AddDocuments(*w.doc, &files));
    }
    // Writes the page with `create` at `relative` (inside the site) and returns its text.
    std::string Make(const std::function<int(CDoc&)>& create, const std::string& relative) {
        EXPECT_TRUE(MakeDirectories(DirectoryPart(w.site + relative)));
        w.ui.siteFileAnswer = SitePageFields{w.site + relative, "", "", ""};
        EXPECT_EQ(create(*w.doc), 1) << relative;
        return ReadWholeFile(w.site + relative);
    }
};

// The values of HREF="..." and SRC="..." in a generated page.
std::vector<std::string> linksOf(const std::string& page) {
    std::vector<std::string> out;
    for (const std::string opener : {"HREF=\"", "SRC=\""})
        for (std::size_t at = page.find(opener); at != std::string::npos; at = page.find(opener, at + 1)) {
            const std::size_t from = at + opener.size();
            out.push_back(page.substr(from, page.find('"', from) - from));
        }
    return out;
}

// The links of a generated page that do not lead to an existing file,
// folder or anchor from the page's directory, as paths relative to the site.
std::vector<std::string> brokenLinks(const std::string& site, const std::string& pagePath, const std::string& page) {
    std::vector<std::string> broken;
    for (const std::string& link : linksOf(page)) {
        if (HasSchemeOrHost(link)) continue;
        const std::string path = ResolveReference(link, DirectoryPart(pagePath), site);
        const ReferenceParts parts = SplitReference(link);
        const std::string named = path.substr(std::min(site.size(), path.size())) +
            (parts.hasFragment ? "#" + std::string(parts.fragment) : "");
        if (!FileExists(path) && !DirectoryExists(path)) {
            broken.push_back(named);
        } else if (parts.hasFragment) {
            CHtmlDoc target(path, nullptr, nullptr, AnchorScan::Gather);
            const auto& anchors = target.Anchors();
            if (std::find(anchors.begin(), anchors.end(), std::string(parts.fragment)) == anchors.end())
                broken.push_back(named);
        }
    }
    std::sort(broken.begin(), broken.end());
    broken.erase(std::unique(broken.begin(), broken.end()), broken.end());
    return broken;
}

// Log lines that name a file that could not be opened.
std::vector<std::string> unopened(const std::string& log) {
    std::vector<std::string> out;
    for (std::size_t at = log.find("Unable to open file"); at != std::string::npos;
         at = log.find("Unable to open file", at + 1)) {
        const std::size_t start = log.rfind('\n', at) + 1;
        out.push_back(log.substr(start, log.find_first_of("\r\n", at) - start));
    }
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

struct PageCase {
    const char* name;
    std::function<int(CDoc&)> create;
    std::vector<std::string> broken;  // the links that the source pages already had broken
};

const std::vector<PageCase> kPageCases{
    {"index", [](CDoc& d) { return CreateIndex(d); }, sorted(kMissingOnPurpose)},
    // The table of contents links to pages and to their anchors only.
    {"toc", [](CDoc& d) { return CreateTableOfContents(d); }, {}},
    // The site map does not map a page reached only through a "#" link
    // (docs/guide.html), so its gone.htm is not listed.
    {"map", [](CDoc& d) { return CreateSiteMap(d); }, {"docs/guide.html#nosuch", "missing.htm", "sub/c.htm#lost"}},
};

TEST(SitePagesTree, EveryLinkLeadsWhereTheSourceLinkLeadsFromWhereThePageStands) {
    for (const PageCase& c : kPageCases)
        for (const std::string relative : {"pages.html", "maps/deep/pages.html"}) {
            TreePages t;
            const std::string page = t.Make(c.create, relative);
            EXPECT_EQ(brokenLinks(t.w.site, t.w.site + relative, page), c.broken) << c.name << " " << relative << page;
            // The page being written and the pages under sub/ are found
            // where they are; only the pages missing on purpose are not.
            for (const std::string& line : unopened(t.w.Log()))
                EXPECT_TRUE(line.find("missing.htm") != std::string::npos || line.find("gone.htm") != std::string::npos)
                    << c.name << " " << relative << ": " << line;
        }
}

TEST(SitePagesTree, IndexEntriesFromSubFolderPages) {
    TreePages t;
    const std::string page = t.Make([](CDoc& d) { return CreateIndex(d); }, "siteindx.htm");
    for (const char* row : {
             "<A HREF=\"sub/c.htm\">Page C</A>",  // the document's own entry
             "<A HREF=\"sub/deep/d.htm\">Deeper</A>",  // "deep/d.htm" in sub/c.htm
             "<A HREF=\"sub/c.htm#c-top\">Back up</A>",  // "#c-top" in sub/c.htm
             "<A HREF=\"sub/c.htm#c-top\">C</A>",  // the NAME anchor itself
             "<A HREF=\"index.html#top\">Home top</A>",  // single-quoted in a.htm
             "<A HREF=\"index.html\">Home by root</A>",  // "/sub/../index.html" in d.htm
             "<A HREF=\"a.htm\">Lower a</A>",  // a.htm and A.htm are two pages
             "<A HREF=\"A.htm\">Upper A</A>",
             "<A HREF=\"sub/c.htm\">C from docs</A>",  // from the sibling folder docs/
         })
        EXPECT_NE(page.find(row), std::string::npos) << row << "\n" << page;
}

TEST(SitePagesTree, TableOfContentsInASubFolder) {
    TreePages t;
    const std::string page = t.Make([](CDoc& d) { return CreateTableOfContents(d); }, "maps/toc.html");
    EXPECT_NE(page.find("<A HREF=\"../sub/c.htm\">Page C</A>"), std::string::npos) << page;
    EXPECT_NE(page.find("<LI><FONT SIZE=3><A HREF=\"../sub/c.htm#c-top\">C</A>"), std::string::npos) << page;
    EXPECT_NE(page.find("<A HREF=\"../docs/guide.html#intro\">Introduction</A>"), std::string::npos) << page;
}

TEST(SitePagesTree, SiteMapLabelsComeFromTheLinkedPages) {
    TreePages t;
    const std::string page = t.Make([](CDoc& d) { return CreateSiteMap(d); }, "sitemap.htm");
    // Each place once, however the pages spell it; labels are the titles of
    // the real files in their folders.
    for (const char* item :
         {"<A HREF=\"index.html\">Tree home</A>", "<A HREF=\"sub/c.htm\">Page C</A>",
          "<A HREF=\"sub/deep/d.htm\">Deep D</A>", "<A HREF=\"docs/guide.html#intro\">Guide intro</A>",
          "<A HREF=\"sub/c.htm#c-top\">C top</A>", "<A HREF=\"sub/\">the sub folder</A>"}) {
        const std::size_t at = page.find(item);
        EXPECT_NE(at, std::string::npos) << item << "\n" << page;
        EXPECT_EQ(page.find(item, at + 1), std::string::npos) << item;
    }
    // "../c.htm" from sub/deep/ and "c.htm" from sub/ are the same page.
    const std::vector<std::string> links = linksOf(page);
    EXPECT_EQ(std::count(links.begin(), links.end(), "sub/c.htm"), 1) << page;
    EXPECT_EQ(std::count(links.begin(), links.end(), "index.html"), 1) << page;
}

TEST(SitePagesTree, SiteMapInAFolderFindsItsTreePictures) {
    TreePages t;
    const std::string page = t.Make([](CDoc& d) { return CreateSiteMap(d); }, "maps/sitemap.html");
    EXPECT_NE(page.find("<IMG SRC=\"../tree_5.gif\" ALIGN=top><A HREF=\"../index.html\">Tree home</A>"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("SRC=\"tree_"), std::string::npos);
}

TEST(SitePagesTree, ALargeSiteMapKeepsEveryPagesLinks) {
    // Enough pages in enough folders that the map's list grows many times
    // while pages are being mapped.
    SiteWorld w{"tree"};
    for (int i = 0; i <= 5; ++i)
        WriteWholeFile(w.config->programDirectory() + "tree_" + std::to_string(i) + ".gif", "GIF89a");
    const int kPages = 120;
    auto name = [](int i) { return "part" + std::to_string(i % 6) + "/p" + std::to_string(i) + ".html"; };
    std::vector<std::string> files;
    std::string home = "<HTML><TITLE>Big</TITLE>";
    for (int i = 0; i < 6; ++i) home += "<A HREF='" + name(i) + "'>start</A>";
    w.box.write("site/big.html", home + "</HTML>");
    for (int i = 0; i < kPages; ++i) {
        std::string page = "<HTML><TITLE>P" + std::to_string(i) + "</TITLE><A NAME=top></A>";
        for (int k = 1; k <= 4; ++k) page += "<A HREF=\"../" + name((i * 7 + k * 13) % kPages) + "\">n</A>";
        page += "<A HREF='#top'>up</A><IMG SRC=\"/pics/shared.gif\"></HTML>";
        files.push_back(w.box.write("site/" + name(i), page));
    }
    files.push_back(w.site + "big.html");
    ASSERT_TRUE(AddDocuments(*w.doc, &files));
    w.doc->TargetAt(w.doc->CurrentTargetIndex()).homePageLocal = "big.html";
    w.ui.siteFileAnswer = SitePageFields{w.site + "maps/sitemap.htm", "", "", ""};
    EXPECT_TRUE(MakeDirectories(w.site + "maps/"));
    ASSERT_EQ(CreateSiteMap(*w.doc), 1);
    const std::string page = ReadWholeFile(w.site + "maps/sitemap.htm");
    EXPECT_EQ(brokenLinks(w.site, w.site + "maps/sitemap.htm", page), std::vector<std::string>{});
    // Every page reached, each once.
    const std::vector<std::string> links = linksOf(page);
    for (int i = 0; i < kPages; ++i) EXPECT_EQ(std::count(links.begin(), links.end(), "../" + name(i)), 1) << name(i);
    EXPECT_EQ(unopened(w.Log()), std::vector<std::string>{});
}

}  // namespace
