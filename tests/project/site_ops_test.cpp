// Project operations on real projects made from the fixture sites: adding
// documents with their dependencies, the change check, the project update,
// copying into the project, folders and directory changes.
#include "html/chtmldoc.h"
#include "project/change_check.h"
#include "project/copy_into_project.h"
#include "project/project_ops.h"
#include "project/project_update.h"
#include "project/cthumb.h"
#include "project/thumb_cache.h"
#include "project/upload_record_query.h"
#include "site_fixture.h"

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::test;

namespace {

void add(SiteWorld& w, const std::vector<std::string>& names) {
    std::vector<std::string> files;
    for (const auto& n : names) files.push_back(w.site + n);
    ASSERT_TRUE(AddDocuments(*w.doc, &files));
}

TEST(AddDocument, DependencyEntriesOfEachKind) {
    SiteWorld w;
    add(w, {"index.htm"});
    struct Case {
        std::string path;
        int kind;
        int publishMode;
        std::string serverName;
    } cases[] = {
        {w.site + "index.htm", kKindDocument, kPublishByDependencies, "/www/index.htm"},
        {w.site + "logo.gif", kKindImage, kPublishByDependencies, "/www/logo.gif"},
        {w.site + "shared.png", kKindImage, kPublishByDependencies, "/www/shared.png"},
        {"http://www.example.com/pics/logo.gif", kKindUrl, kPublishNever, ""},
        {"mailto:me@example.com", kKindUrl, kPublishNever, ""},
        {w.site + "footer.htm", kKindInclude, kPublishNever, "/www/footer.htm"},
        // The included file is a document of its own that is never published by itself.
        {w.site + "footer.htm", kKindDocument, kPublishNever, "/www/footer.htm"},
    };
    for (const Case& c : cases) {
        const int slot = w.SlotOf(c.path, c.kind);
        ASSERT_GE(slot, 0) << c.path << " kind " << c.kind;
        const CDocEntry& e = *w.doc->Slot(slot);
        EXPECT_EQ(e.publishMode, c.publishMode) << c.path;
        EXPECT_EQ(e.serverName(), c.serverName) << c.path;
        EXPECT_EQ(e.level, c.kind == kKindDocument ? 1 : 2) << c.path;
    }
    // The absolute address ending in a picture name found logo.gif in the
    // project directory too: a second image entry named after the address.
    int logoImages = 0;
    for (const CDocEntry* e : w.Listed(kKindImage))
        if (e->path() == w.site + "logo.gif") ++logoImages;
    EXPECT_EQ(logoImages, 3);  // the IMG, the address, and the footer's IMG
    // A link to a page with a fragment adds nothing; the missing picture and
    // the script without a CGI-BIN directory are reported and left out.
    EXPECT_LT(w.SlotOf(w.site + "page.htm", kKindDocument), 0);
    EXPECT_LT(w.SlotOf(w.site + "search.pl", kKindCgi), 0);
    const std::string log = w.Log();
    EXPECT_NE(log.find("File: " + w.site + "index.htm Pos: 308 CGI-BIN directory has not been defined"),
              std::string::npos);
    EXPECT_NE(log.find("contains one or more files that belong in the CGI-BIN directory"), std::string::npos);
    EXPECT_NE(log.find("Warning: Could not find local file \"gone.gif\" in \"" + w.site + "\"; not added"),
              std::string::npos);
    ASSERT_FALSE(w.ui.messages.empty());  // the kind 18 warning is also a message box
    // The document's size counts itself, its pictures and its include.
    const CDocEntry& d = *w.doc->Slot(w.SlotOf(w.site + "index.htm", kKindDocument));
    const long long expected = FileSize(w.site + "index.htm") + 2 * FileSize(w.site + "logo.gif") +
        FileSize(w.site + "shared.png") + FileSize(w.site + "footer.htm");
    EXPECT_EQ(static_cast<long long>(d.size), expected);
}

TEST(AddDocument, ScriptGoesToTheCgiDirectory) {
    SiteWorld w("deps", "/cgi-bin/");
    add(w, {"index.htm"});
    const int slot = w.SlotOf(w.site + "search.pl", kKindCgi);
    ASSERT_GE(slot, 0);
    const CDocEntry& e = *w.doc->Slot(slot);
    EXPECT_EQ(e.serverName(), "/cgi-bin/search.pl");
    EXPECT_EQ(e.publishName(), "");
    EXPECT_EQ(e.permissions, w.doc->CurrentTarget().upload.cgiPerm);
    EXPECT_EQ(w.Log().find("CGI-BIN directory has not been defined"), std::string::npos);
}

TEST(AddDocument, SharedPictureIsOneEntryListedUnderEachDocument) {
    SiteWorld w;
    add(w, {"index.htm", "page.htm"});
    const int slot = w.SlotOf(w.site + "shared.png", kKindImage);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(w.doc->References(slot), 2);
    // Adding the same document again changes nothing.
    const int before = w.doc->OrderLength();
    add(w, {"index.htm"});
    EXPECT_EQ(w.doc->OrderLength(), before);
}

TEST(ChangeCheck, TouchedIncludeMarksTheDocumentAndTheUpdateReadsIt) {
    SiteWorld w;
    add(w, {"index.htm"});
    NoUploadRecord record;
    EXPECT_FALSE(ChangeCheck(*w.doc, record));
    for (int i = 0; i < w.doc->SlotCount(); ++i) EXPECT_TRUE(w.doc->Slot(i)->needsPublish);

    SetFileTime(w.site + "footer.htm", std::time(nullptr) - 60);
    EXPECT_TRUE(ChangeCheck(*w.doc, record));
    const int slot = w.SlotOf(w.site + "index.htm", kKindDocument);
    EXPECT_TRUE(w.doc->Slot(slot)->changed);
    EXPECT_NE(
        w.Log().find("\"" + w.site + "index.htm\" touched due to updated #include file \"" + w.site + "footer.htm\""),
        std::string::npos);
    EXPECT_GT(FileTime(w.site + "index.htm"), std::time(nullptr) - 600);  // the touch renewed it

    ProjectUpdate(*w.doc, kUpdateNoThumbnails, UpdateLog::Continue);
    const int after = w.SlotOf(w.site + "index.htm", kKindDocument);
    ASSERT_GE(after, 0);
    EXPECT_FALSE(w.doc->Slot(after)->changed);
    EXPECT_EQ(static_cast<long long>(w.doc->Slot(after)->fileTime), FileTime(w.site + "index.htm"));
    EXPECT_FALSE(ChangeCheck(*w.doc, record));
    EXPECT_FALSE(ProjectUpdateRunning());
}

TEST(ProjectUpdate, RebuildsDependenciesOfChangedDocumentsAndFreesTheRest) {
    SiteWorld w;
    add(w, {"index.htm", "page.htm"});
    const int shared = w.SlotOf(w.site + "shared.png", kKindImage);
    const int logo = w.SlotOf(w.site + "logo.gif", kKindImage);
    // page.htm no longer shows shared.png; index.htm loses everything.
    WriteWholeFile(w.site + "page.htm", "<HTML><TITLE>Page</TITLE><IMG SRC=\"logo.gif\"></HTML>");
    WriteWholeFile(w.site + "index.htm", "<HTML><TITLE>Home</TITLE></HTML>");
    NoUploadRecord record;
    ASSERT_TRUE(ChangeCheck(*w.doc, record));
    ProjectUpdate(*w.doc, kUpdateNoThumbnails, UpdateLog::StartNew);
    EXPECT_TRUE(w.doc->Slot(shared)->freeSlot);
    EXPECT_FALSE(w.doc->Slot(logo)->freeSlot);
    // Still used by page.htm and by the footer, a document of its own.
    EXPECT_EQ(w.doc->References(logo), 2);
    // Documents keep their places and the file was saved.
    auto docs = w.Listed(kKindDocument);
    ASSERT_GE(docs.size(), 2u);
    EXPECT_EQ(docs[0]->path(), w.site + "index.htm");
    EXPECT_NE(w.Log().find("Begin project update"), std::string::npos);
    EXPECT_NE(w.Log().find("End project update"), std::string::npos);
    auto reread = w.NewDoc();
    ASSERT_TRUE(reread->Load(w.site + "site.prj"));
    EXPECT_EQ(reread->OrderLength(), w.doc->OrderLength());
}

TEST(ProjectUpdate, DoesNotStartAgainWhileRunning) {
    SiteWorld w;
    add(w, {"index.htm"});
    int nestedCalls = 0, lengthInside = -1;
    w.ui.onPump = [&] {
        if (!ProjectUpdateRunning() || nestedCalls++) return;
        lengthInside = w.doc->OrderLength();
        ProjectUpdate(*w.doc, kUpdateAllThumbnails, UpdateLog::StartNew);
        // The nested call returned at once: it neither changed the list nor began a log.
        EXPECT_EQ(w.doc->OrderLength(), lengthInside);
    };
    const int length = w.doc->OrderLength();
    ProjectUpdate(*w.doc, kUpdateNoThumbnails, UpdateLog::Continue);
    EXPECT_GT(nestedCalls, 0);
    EXPECT_EQ(w.doc->OrderLength(), length);
    EXPECT_FALSE(ProjectUpdateRunning());
}

TEST(ProjectUpdate, ModeTwoMakesOnlyMissingThumbnails) {
    SiteWorld w;
    add(w, {"index.htm", "page.htm"});
    const int box = w.config->values().thumbHeight - 8;
    ProjectUpdate(*w.doc, kUpdateMissingThumbnails, UpdateLog::Continue);
    const std::string cache = w.site + kThumbCacheName;
    ASSERT_TRUE(FileExists(cache));
    const long long size = FileSize(cache);
    ProjectUpdate(*w.doc, kUpdateMissingThumbnails, UpdateLog::Continue);
    EXPECT_EQ(FileSize(cache), size);  // nothing new
    // A stale picture is made again, and mode 1 starts the cache afresh.
    SetFileTime(w.site + "shared.png", std::time(nullptr));
    ProjectUpdate(*w.doc, kUpdateMissingThumbnails, UpdateLog::Continue);
    EXPECT_GT(FileSize(cache), size);
    ProjectUpdate(*w.doc, kUpdateAllThumbnails, UpdateLog::Continue);
    EXPECT_EQ(FileSize(cache), size);
    CThumb fresh(w.site + "shared.png");
    EXPECT_TRUE(fresh.Find(box, box));
    EXPECT_FALSE(fresh.IsStale());
}

TEST(CopyIntoProject, FollowsThePolicyAndAsksOnlyForOutsideFiles) {
    SiteWorld w;
    const std::string outside = w.box.write("elsewhere/pic.gif", "GIF89a");
    const std::string inside = w.site + "logo.gif";
    std::string out;

    // Already in the project: never copied, never asked.
    w.doc->SetCopyPolicy(kCopyAsk);
    EXPECT_TRUE(CopyIntoProject(*w.doc, w.ui, inside, out, CopyDecision::FollowPolicy, ResultPath::InsideProject));
    EXPECT_EQ(out, "logo.gif");
    EXPECT_TRUE(CopyIntoProject(*w.doc, w.ui, inside, out, CopyDecision::FollowPolicy, ResultPath::Full));
    EXPECT_EQ(out, inside);
    EXPECT_TRUE(w.ui.copyQuestions.empty());

    // Ask: "Never copy" chosen with Yes copies this one and keeps policy 2.
    w.ui.answers.push_back(Answer::Yes);
    w.ui.copyPolicyChoice = kCopyNever;
    EXPECT_TRUE(CopyIntoProject(*w.doc, w.ui, outside, out, CopyDecision::FollowPolicy, ResultPath::Full));
    EXPECT_EQ(out, w.site + "pic.gif");
    EXPECT_EQ(ReadWholeFile(w.site + "pic.gif"), "GIF89a");
    EXPECT_EQ(w.doc->CopyPolicyValue(), kCopyNever);
    ASSERT_EQ(w.ui.copyQuestions.size(), 1u);

    // Never: the given path comes back; force copies anyway.
    ::unlink((w.site + "pic.gif").c_str());
    EXPECT_FALSE(CopyIntoProject(*w.doc, w.ui, outside, out, CopyDecision::FollowPolicy, ResultPath::InsideProject));
    EXPECT_EQ(out, outside);
    EXPECT_FALSE(FileExists(w.site + "pic.gif"));
    EXPECT_TRUE(CopyIntoProject(*w.doc, w.ui, outside, out, CopyDecision::Force, ResultPath::InsideProject));
    EXPECT_EQ(out, "pic.gif");
    EXPECT_EQ(w.ui.copyQuestions.size(), 1u);

    // A copy that fails leaves the file where it is and says so.
    const std::string blocked = w.box.write("elsewhere/block.gif", "GIF89a");
    ASSERT_TRUE(MakeDirectories(w.site + "block.gif/"));
    EXPECT_FALSE(CopyIntoProject(*w.doc, w.ui, blocked, out, CopyDecision::Force, ResultPath::Full));
    EXPECT_EQ(out, blocked);
    ASSERT_FALSE(w.ui.messages.empty());
    EXPECT_NE(w.ui.messages.back().text.find("Unable to copy file to project directory"), std::string::npos);

    // No project open: nothing happens.
    auto closed = w.NewDoc();
    out = "unchanged";
    EXPECT_FALSE(CopyIntoProject(*closed, w.ui, outside, out, CopyDecision::Force, ResultPath::Full));
    EXPECT_EQ(out, "unchanged");
}

// A copy into the project never replaces a different file of the same name.
TEST(CopyIntoProject, NeverReplacesADifferentFileOfTheSameName) {
    struct Case {
        const char* label;
        const char* there;  // the project's "pic.gif", or nullptr
        const char* thereOther;  // the project's "pic-2.gif", or nullptr
        Answer answer;  // to the question of another name
        bool copied;
        const char* out;  // the path given back, under the project directory
        bool asked;
        const char* madeName;  // the file that holds the outside bytes afterwards
    } cases[] = {
        {"free name", nullptr, nullptr, Answer::No, true, "pic.gif", false, "pic.gif"},
        {"same bytes there", "GIF89a-outside", nullptr, Answer::No, true, "pic.gif", false, "pic.gif"},
        {"different, Yes", "GIF89a-project", nullptr, Answer::Yes, true, "pic-2.gif", true, "pic-2.gif"},
        {"different, No", "GIF89a-project", nullptr, Answer::No, false, nullptr, true, nullptr},
        {"other name holds the bytes", "GIF89a-project", "GIF89a-outside", Answer::No, true, "pic-2.gif", false,
         "pic-2.gif"},
        {"other name taken too", "GIF89a-project", "GIF89a-third", Answer::Yes, true, "pic-3.gif", true, "pic-3.gif"},
    };
    for (const Case& c : cases) {
        SiteWorld w;
        w.doc->SetCopyPolicy(kCopyAlways);
        const std::string outside = w.box.write("elsewhere/pic.gif", "GIF89a-outside");
        if (c.there) WriteWholeFile(w.site + "pic.gif", c.there);
        if (c.thereOther) WriteWholeFile(w.site + "pic-2.gif", c.thereOther);
        w.ui.answers.push_back(c.answer);
        std::string out;
        EXPECT_EQ(CopyIntoProject(*w.doc, w.ui, outside, out, CopyDecision::FollowPolicy, ResultPath::Full), c.copied)
            << c.label;
        EXPECT_EQ(out, c.out ? w.site + c.out : outside) << c.label;
        EXPECT_EQ(w.ui.questions.size(), c.asked ? 1u : 0u) << c.label;
        // Whatever was there before is still there.
        if (c.there) {
            EXPECT_EQ(ReadWholeFile(w.site + "pic.gif"), c.there) << c.label;
        }
        if (c.thereOther) {
            EXPECT_EQ(ReadWholeFile(w.site + "pic-2.gif"), c.thereOther) << c.label;
        }
        if (c.madeName) {
            EXPECT_EQ(ReadWholeFile(w.site + c.madeName), "GIF89a-outside") << c.label;
        }
        if (c.copied) {
            EXPECT_TRUE(w.ui.messages.empty()) << c.label;
        } else {
            // The refusal names both files.
            ASSERT_EQ(w.ui.messages.size(), 1u) << c.label;
            EXPECT_NE(w.ui.messages[0].text.find(outside), std::string::npos) << w.ui.messages[0].text;
            EXPECT_NE(w.ui.messages[0].text.find(w.site + "pic.gif"), std::string::npos) << w.ui.messages[0].text;
            EXPECT_FALSE(FileExists(w.site + "pic-2.gif")) << c.label;
        }
    }
}

TEST(FolderOperations, AddFolderAndCarryDirectoryChanges) {
    SiteWorld w;
    FolderFields f;
    f.name = "Pictures";
    f.serverDir = "/www/pics";
    f.publishDir = "/srv/publish/pics";
    f.permissions = 755;
    w.ui.folderAnswer = f;
    ASSERT_TRUE(AddFolder(*w.doc, 0));
    int folderPos = -1;
    for (int p = 0; p < w.doc->OrderLength(); ++p)
        if (w.doc->EntryAt(p)->kind == kKindFolder) folderPos = p;
    ASSERT_GE(folderPos, 0);
    EXPECT_EQ(w.doc->EntryAt(folderPos)->serverName(), "/www/pics/");
    EXPECT_EQ(w.doc->EntryAt(folderPos)->path(), "/www/pics/");
    const std::vector<std::string> files{w.site + "logo.gif", w.site + "search.pl"};
    ASSERT_TRUE(AddFiles(*w.doc, folderPos, &files));
    EXPECT_EQ(w.doc->EntryAt(folderPos + 1)->serverName(), "/www/pics/logo.gif");
    EXPECT_EQ(w.doc->EntryAt(folderPos + 2)->kind, kKindCgi);

    CDocEntry folder;
    EXPECT_TRUE(w.doc->Get(folderPos, folder));
    EXPECT_TRUE(folder.SetServerName("/www/images/"));
    w.doc->Put(folderPos, folder);
    FolderPropertiesChanged(*w.doc, folderPos, "/www/pics/", folder.publishName());
    EXPECT_EQ(w.doc->EntryAt(folderPos + 1)->serverName(), "/www/images/logo.gif");
    EXPECT_EQ(w.doc->EntryAt(folderPos + 1)->publishName(), "/srv/publish/pics/logo.gif");

    // A directory too long for the file's name under it: the file keeps
    // both its old names rather than an empty one.
    const std::string longDir = "/" + std::string(250, 'd') + "/";
    EXPECT_TRUE(folder.SetServerName(longDir));
    EXPECT_TRUE(folder.SetPublishName("/srv/moved/"));
    w.doc->Put(folderPos, folder);
    FolderPropertiesChanged(*w.doc, folderPos, "/www/images/", "/srv/publish/pics/");
    EXPECT_EQ(w.doc->EntryAt(folderPos + 1)->serverName(), longDir + "logo.gif");  // 260: fits
    EXPECT_EQ(w.doc->EntryAt(folderPos + 1)->publishName(), "/srv/moved/logo.gif");
    EXPECT_EQ(w.doc->EntryAt(folderPos + 2)->serverName(), "/www/images/search.pl");
    EXPECT_EQ(w.doc->EntryAt(folderPos + 2)->publishName(), "/srv/publish/pics/search.pl");

    // Cancelled dialog: nothing added.
    w.ui.folderAnswer.reset();
    const int length = w.doc->OrderLength();
    EXPECT_FALSE(AddFolder(*w.doc, 0));
    EXPECT_EQ(w.doc->OrderLength(), length);
}

TEST(AddDocument, DependencyWhoseServerNameDoesNotFitIsLeftOut) {
    SiteWorld w;
    // 251 characters: "index.htm" and "logo.gif" still fit in 260, "shared.png" does not.
    const std::string remote = "/" + std::string(249, 'r') + "/";
    ASSERT_TRUE(w.doc->TargetAt(w.doc->CurrentTargetIndex()).remoteDir.assign(remote));
    add(w, {"index.htm"});
    bool logo = false;
    for (int p = 0; p < w.doc->OrderLength(); ++p) {
        const CDocEntry* e = w.doc->EntryAt(p);
        EXPECT_NE(FileNamePart(e->path()), "shared.png");
        if (e->kind == kKindTarget || e->kind == kKindUrl) continue;
        EXPECT_FALSE(e->serverName().empty()) << e->path();
        if (FileNamePart(e->path()) == "logo.gif") {
            logo = true;
            EXPECT_EQ(e->serverName(), remote + "logo.gif");
        }
    }
    EXPECT_TRUE(logo);
    EXPECT_NE(ReadWholeFile(w.box.path("korbinet.log")).find("The server name"), std::string::npos);
}

TEST(TargetProperties, NameAndDirectoriesCarryOver) {
    SiteWorld w;
    add(w, {"index.htm"});
    const Target old = w.doc->CurrentTarget();
    Target& t = w.doc->TargetAt(w.doc->CurrentTargetIndex());
    t.name = "Renamed";
    t.remoteDir = "/htdocs/";
    t.publishDir = "/srv/new/";
    TargetPropertiesChanged(*w.doc, w.doc->CurrentTargetIndex(), old);
    EXPECT_EQ(w.Listed(kKindTarget).at(0)->name(), "Renamed");
    const CDocEntry& logo = *w.doc->Slot(w.SlotOf(w.site + "logo.gif", kKindImage));
    EXPECT_EQ(logo.serverName(), "/htdocs/logo.gif");
    EXPECT_EQ(logo.publishName(), "/srv/new/logo.gif");
}

}  // namespace
