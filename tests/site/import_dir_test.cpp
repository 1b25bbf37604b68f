// The directory import on a site kept in folders: which documents it takes,
// where the project file may lie, and the walk over the folders.
#include "../project/project_fixture.h"
#include "base/paths.h"
#include "site/import_dir.h"
#include "site/site_files.h"
#include "support/site_tree.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace sl;
using namespace sl::test;

namespace {

struct TreeImport : ProjectWorld {
    std::string site = box.path("site/");

    TreeImport() {
        EXPECT_TRUE(CopyTree(std::string(SITELOOM_FIXTURES) + "/sites/import_tree", site, std::time(nullptr) - 3600));
        config->values().autoThumbnails = 0;
        config->values().soundsOff = 1;
    }
    ProjectSettings Settings(const std::string& projectFile) const {
        ProjectSettings s = PrefillImportSettings(*doc, ProjectSettings::kDirectoryImport);
        s.name = "Tree";
        EXPECT_TRUE(s.path.assign(projectFile));
        s.target = NamedTarget("Main");
        return s;
    }
    // The documents listed, as paths relative to the site, in list order.
    std::vector<std::string> Documents() const {
        std::vector<std::string> out;
        for (int p = 0; p < doc->OrderLength(); ++p) {
            const CDocEntry* e = doc->EntryAt(p);
            if (e->kind == kKindDocument && e->level == 1) out.push_back(e->path().substr(site.size()));
        }
        return out;
    }
    const CDocEntry* Document(const std::string& relative) const {
        for (int p = 0; p < doc->OrderLength(); ++p)
            if (doc->EntryAt(p)->kind == kKindDocument && doc->EntryAt(p)->path() == site + relative)
                return doc->EntryAt(p);
        return nullptr;
    }
    std::string Log() const { return ReadWholeFile(box.path("korbinet.log")); }
};

// Extensions in the HTML editor's order (.htm before .html), each over the
// folders in walk order: a folder's files, then its sub-folders by name.
TEST(ImportDirectoryTree, TakesTheDocumentsOfEveryFolderUnlessToldTopOnly) {
    const struct {
        ImportDepth depth;
        std::vector<std::string> documents;
    } cases[] = {
        {ImportDepth::WholeTree,
         {"about.htm", "docs/A.htm", "docs/a.htm", "sub/deep/index.htm", "index.html", "news/index.html",
          "sub/page.html"}},
        {ImportDepth::TopOnly, {"about.htm", "index.html"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth == ImportDepth::TopOnly ? "top only" : "whole tree");
        TreeImport w;
        ASSERT_TRUE(ImportDirectory(*w.doc, w.Settings(w.site + "tree.prj"), w.site, nullptr, c.depth));
        EXPECT_EQ(w.Documents(), c.documents);
        EXPECT_TRUE(FileExists(w.site + "tree.prj"));
        // The browser copy is read past, and its path is logged as it is on disk.
        const bool tree = c.depth == ImportDepth::WholeTree;
        EXPECT_EQ(w.Log().find("Reading file " + w.site + "docs/korbinet.htm") != std::string::npos, tree);
        EXPECT_EQ(w.Log().find("Reading file " + w.site + "docs/A.htm") != std::string::npos, tree);
        for (const char* skipped : {".hidden/", "preview/", "cleaned/"})
            EXPECT_EQ(w.Log().find(w.site + skipped), std::string::npos) << skipped;
    }
}

// A page in a sub-folder keeps its folder on the server.
TEST(ImportDirectoryTree, PagesInSubFoldersKeepTheirPlaceOnTheServer) {
    TreeImport w;
    ASSERT_TRUE(ImportDirectory(*w.doc, w.Settings(w.site + "tree.prj"), w.site, nullptr));
    for (const char* page : {"sub/deep/index.htm", "news/index.html", "index.html"}) {
        const CDocEntry* e = w.Document(page);
        ASSERT_NE(e, nullptr) << page;
        EXPECT_EQ(e->serverName(), std::string("/www/") + page);
        EXPECT_EQ(e->publishName(), std::string("/srv/publish/") + page);
    }
    EXPECT_EQ(w.Document("sub/deep/index.htm")->name(), "Deep");
}

// The project directory is the site's top folder: a project file anywhere
// else would leave the pages outside its project. Nothing is created and the
// open project stays.
TEST(ImportDirectoryTree, RefusesAProjectFileOutsideTheImportedDirectory) {
    for (const char* where : {"elsewhere/tree.prj", "site/sub/tree.prj", "sitex/tree.prj"}) {
        SCOPED_TRACE(where);
        TreeImport w;
        EXPECT_TRUE(MakeDirectories(DirectoryPart(w.box.path(where))));
        EXPECT_FALSE(ImportDirectory(*w.doc, w.Settings(w.box.path(where)), w.site, nullptr));
        EXPECT_FALSE(FileExists(w.box.path(where)));
        EXPECT_EQ(w.doc->FilePath(), "");
        ASSERT_EQ(w.ui.messages.size(), 1u);
        EXPECT_EQ(w.LastMessage(),
                  "The project file \"" + w.box.path(where) + "\" does not lie in the imported directory \"" + w.site +
                      "\"; the pages would be outside the project's directory.");
    }
    EXPECT_TRUE(ProjectFileFitsImport("/a/site/p.prj", "/a/site"));
    EXPECT_TRUE(ProjectFileFitsImport("/a/site/./p.prj", "/a/site/"));
    EXPECT_FALSE(ProjectFileFitsImport("/a/Site/p.prj", "/a/site/"));
    EXPECT_FALSE(ProjectFileFitsImport("", "/a/site/"));
}

// A link that leads back up the tree is walked once: the walk ends and
// lists each file once.
TEST(SiteFiles, AFolderReachedTwiceThroughALinkIsWalkedOnce) {
    Sandbox box;
    box.write("site/index.htm", "x");
    box.write("site/sub/page.htm", "y");
    ASSERT_EQ(::symlink("..", box.path("site/sub/loop").c_str()), 0);
    ASSERT_EQ(::symlink(box.path("site/sub").c_str(), box.path("site/again").c_str()), 0);
    const std::vector<std::string> files = ListSiteFiles(box.path("site/"), ImportDepth::WholeTree);
    // "again" comes first by name and walks sub; "sub" itself is then a folder already walked.
    EXPECT_EQ(files, (std::vector<std::string>{"index.htm", "again/page.htm"}));
}

}  // namespace
