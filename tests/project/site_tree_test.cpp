// Adding the documents of a site kept in folders: references found from the
// page's own directory, server and publication names that mirror the
// folders, names that differ only in case, and files outside the project
// directory.
#include "project/project_ops.h"
#include "site_fixture.h"

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::test;

namespace {

// Adds pages of a fixture site through AddDocuments, then looks up the resulting entries by full
// path and kind and compares their names, their counts and the log. Pictures and scripts are not
// named in these calls: they enter the project as dependencies of the pages. Each test builds its
// own SiteWorld, so nothing carries over between tests. The helper's ASSERT leaves only the
// helper, so after a failed addition the calling test still runs on and its own checks fail too.
void add(SiteWorld& w, const std::vector<std::string>& names) {
    std::vector<std::string> files;
    for (const auto& n : names) files.push_back(w.site + n);
    ASSERT_TRUE(AddDocuments(*w.doc, &files));
}

// Only pages are listed, so an image or script entry found later must have come from a reference
// in one of them. "A.htm" and "a.htm" are separate files, which needs a file system that tells
// case apart.
const std::vector<std::string> kTreePages{"index.html",     "A.htm",          "a.htm",           "sub/c.htm",
                                          "sub/index.html", "sub/deep/d.htm", "docs/guide.html", "news/index.html"};

TEST(SiteTree, ServerAndPublicationNamesMirrorTheFolders) {
    // The second argument defines the CGI-BIN directory. Without one a script is reported and left
    // out, and the lookup of cgi/run.sh below would fail.
    SiteWorld w("tree", "/cgi-bin/");
    add(w, kTreePages);
    // The path relative to the site is appended to the target's two directories: sub/deep/d.htm
    // becomes /www/sub/deep/d.htm and /srv/publish/sub/deep/d.htm.
    struct Case {
        std::string relative;
        int kind;
        std::string serverName, publishName;
    } cases[] = {
        {"index.html", kKindDocument, "/www/index.html", "/srv/publish/index.html"},
        {"sub/index.html", kKindDocument, "/www/sub/index.html", "/srv/publish/sub/index.html"},
        {"news/index.html", kKindDocument, "/www/news/index.html", "/srv/publish/news/index.html"},
        {"sub/deep/d.htm", kKindDocument, "/www/sub/deep/d.htm", "/srv/publish/sub/deep/d.htm"},
        {"docs/guide.html", kKindDocument, "/www/docs/guide.html", "/srv/publish/docs/guide.html"},
        {"pics/logo.gif", kKindImage, "/www/pics/logo.gif", "/srv/publish/pics/logo.gif"},
        {"pics/shared.gif", kKindImage, "/www/pics/shared.gif", "/srv/publish/pics/shared.gif"},
        {"pics/photo.jpeg", kKindImage, "/www/pics/photo.jpeg", "/srv/publish/pics/photo.jpeg"},
        {"sub/pic.gif", kKindImage, "/www/sub/pic.gif", "/srv/publish/sub/pic.gif"},
        // A script goes into the CGI-BIN directory by its name, whatever folder holds it.
        {"cgi/run.sh", kKindCgi, "/cgi-bin/run.sh", ""},
    };
    for (const Case& c : cases) {
        const int slot = w.SlotOf(w.site + c.relative, c.kind);
        // SlotOf gives a negative number when nothing matches, so the test must end here before
        // that number is used as a slot.
        ASSERT_GE(slot, 0) << c.relative;
        EXPECT_EQ(w.doc->Slot(slot)->serverName(), c.serverName) << c.relative;
        EXPECT_EQ(w.doc->Slot(slot)->publishName(), c.publishName) << c.relative;
    }
    // The picture every folder shares is listed under each page that uses
    // it; pages that name it alike share one entry.
    int listed = 0;
    // Each comparison adds 0 or 1. Listed yields an entry once for every place it is listed, so
    // this counts uses of the file and not slots.
    for (const CDocEntry* e : w.Listed(kKindImage)) listed += e->path() == w.site + "pics/shared.gif";
    EXPECT_EQ(listed, 5);
    int sameName = -1;
    // An entry's name is the reference as the page spells it. From sub/ and from news/ the same
    // "../pics/shared.gif" reaches the file, so two of the five listings fall on one slot.
    for (int i = 0; i < w.doc->SlotCount(); ++i)
        if (!w.doc->Slot(i)->freeSlot && w.doc->Slot(i)->name() == "../pics/shared.gif") sameName = i;
    ASSERT_GE(sameName, 0);
    EXPECT_EQ(w.doc->References(sameName), 2);  // sub/c.htm and news/index.html
}

TEST(SiteTree, ReferencesAreFoundFromThePagesDirectory) {
    SiteWorld w("tree", "/cgi-bin/");
    add(w, {"sub/c.htm", "sub/deep/d.htm"});
    // "pic.gif" in sub/c.htm is sub/pic.gif; "/pics/logo.gif" in
    // sub/deep/d.htm is the root's pics/logo.gif.
    EXPECT_GE(w.SlotOf(w.site + "sub/pic.gif", kKindImage), 0);
    // Neither page lies in the root, so this shows that a leading slash is taken from the site's
    // root and not from sub/deep/.
    EXPECT_GE(w.SlotOf(w.site + "pics/logo.gif", kKindImage), 0);
    const std::string log = w.Log();
    // "logo.gif" in sub/c.htm is looked for in sub/ only, where it is not.
    EXPECT_NE(log.find("Warning: Could not find local file \"logo.gif\" in \"" + w.site + "sub/\"; not added"),
              std::string::npos)
        << log;
    // The warning keeps the reference as written and names the page's directory, not the pics/
    // directory the reference leads to.
    EXPECT_NE(log.find("Warning: Could not find local file \"../../pics/none.gif\" in \"" + w.site +
                       "sub/deep/\"; not added"),
              std::string::npos)
        << log;
    // An entry here would mean that the search had gone on from sub/ to the project root.
    EXPECT_LT(w.SlotOf(w.site + "logo.gif", kKindImage), 0);
}

TEST(SiteTree, NamesThatDifferInCaseAreTwoDocuments) {
    SiteWorld w("tree");
    // The list is not empty at the start, since it already holds the target, so only the growth is
    // compared.
    const int before = w.doc->OrderLength();
    add(w, {"A.htm", "a.htm"});
    const int upper = w.SlotOf(w.site + "A.htm", kKindDocument);
    const int lower = w.SlotOf(w.site + "a.htm", kKindDocument);
    ASSERT_GE(upper, 0);
    ASSERT_GE(lower, 0);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(w.doc->Slot(upper)->name(), "Upper A");
    EXPECT_EQ(w.doc->Slot(lower)->name(), "Lower a");
    // Two documents and one picture each.
    EXPECT_EQ(w.doc->OrderLength() - before, 4);
    EXPECT_TRUE(w.doc->Contains(w.doc->CurrentTargetIndex(), kKindDocument, w.site + "A.htm"));
    // The lookup is exact too: "A.HTM" matches neither of the two entries.
    EXPECT_FALSE(w.doc->Contains(w.doc->CurrentTargetIndex(), kKindDocument, w.site + "A.HTM"));
}

TEST(SiteTree, FilesOutsideTheProjectDirectoryThatStayThereAreRefused) {
    SiteWorld w("tree");
    // The project file lies beside the site, not above it.
    EXPECT_TRUE(MakeDirectories(w.box.path("elsewhere/")));
    // The new project replaces the one SiteWorld opened, while the pages stay under w.site. That
    // puts them outside the project directory.
    w.doc->NewProject(ProjectRecord("Outside", w.box.path("elsewhere/site.prj"), NamedTarget("Main")));
    w.doc->SetCopyPolicy(kCopyNever);
    const int before = w.doc->OrderLength();
    // AddDocuments still returns true when it refuses a file, or the helper would fail here. The
    // refusal shows only in the unchanged length and in the message.
    add(w, {"index.html"});
    EXPECT_EQ(w.doc->OrderLength(), before);
    EXPECT_EQ(w.LastMessage(),
              "\"" + w.site + "index.html\" lies outside the project directory \"" + w.box.path("elsewhere/") +
                  "\" and was not copied into it; not added to project");
}

TEST(SiteTree, APageCopiedInFindsItsFilesWhereItWasAndInTheProjectDirectory) {
    SiteWorld w("deps");
    // The three references cover the three outcomes: here.gif lies beside the page, logo.gif in
    // the project directory, and none.gif in neither.
    const std::string outside = w.box.write("outside/away.htm",
                                            "<HTML><IMG SRC=\"here.gif\"><IMG SRC=\"logo.gif\"><IMG SRC=\"none.gif\">"
                                            "</HTML>");
    WriteWholeFile(w.box.path("outside/here.gif"), ReadWholeFile(w.site + "logo.gif"));
    w.doc->SetCopyPolicy(kCopyAlways);
    // The path is passed directly because add() would put w.site in front of it.
    const std::vector<std::string> files{outside};
    ASSERT_TRUE(AddDocuments(*w.doc, &files));
    // The entry carries the path of the copy in the project, not the path that was given.
    const int page = w.SlotOf(w.site + "away.htm", kKindDocument);
    ASSERT_GE(page, 0);
    EXPECT_EQ(w.doc->Slot(page)->serverName(), "/www/away.htm");
    // here.gif came along from beside the page; logo.gif is the project's own.
    EXPECT_GE(w.SlotOf(w.site + "here.gif", kKindImage), 0);
    EXPECT_GE(w.SlotOf(w.site + "logo.gif", kKindImage), 0);
    // For a page that was copied in, the warning names both directories that were searched. A page
    // already in the project gets only its own.
    EXPECT_NE(w.Log().find("Warning: Could not find local file \"none.gif\" in \"" + w.box.path("outside/") +
                           "\" or \"" + w.site + "\"; not added"),
              std::string::npos);
}

TEST(SiteTree, TargetDirectoryChangesCarryOverToFolderPaths) {
    SiteWorld w("tree", "/cgi-bin/");
    add(w, {"sub/c.htm", "index.html"});
    // This must be a copy made before the edits: t refers to the target inside the document, and
    // the old directories are needed to recognise which part of each name to replace.
    const Target old = w.doc->CurrentTarget();
    Target& t = w.doc->TargetAt(w.doc->CurrentTargetIndex());
    t.remoteDir = "/htdocs/";
    t.publishDir = "/srv/new/";
    t.cgiDir = "/scripts/";
    // Only the leading directory changes: /www/sub/c.htm loses "/www/", gains "/htdocs/" and keeps
    // "sub/c.htm". The script follows cgiDir instead, and its empty publication name stays empty
    // rather than turning into a bare directory.
    TargetPropertiesChanged(*w.doc, w.doc->CurrentTargetIndex(), old);
    struct Case {
        std::string relative;
        int kind;
        std::string serverName, publishName;
    } cases[] = {
        {"sub/c.htm", kKindDocument, "/htdocs/sub/c.htm", "/srv/new/sub/c.htm"},
        {"sub/pic.gif", kKindImage, "/htdocs/sub/pic.gif", "/srv/new/sub/pic.gif"},
        {"pics/shared.gif", kKindImage, "/htdocs/pics/shared.gif", "/srv/new/pics/shared.gif"},
        {"cgi/run.sh", kKindCgi, "/scripts/run.sh", ""},
    };
    for (const Case& c : cases) {
        const int slot = w.SlotOf(w.site + c.relative, c.kind);
        ASSERT_GE(slot, 0) << c.relative;
        EXPECT_EQ(w.doc->Slot(slot)->serverName(), c.serverName) << c.relative;
        EXPECT_EQ(w.doc->Slot(slot)->publishName(), c.publishName) << c.relative;
    }
}

}  // namespace
