// Publishing to a directory and building the preview.
#include "publish/cpreview.h"
#include "publish/cpublish.h"
#include "publish_world.h"

using namespace sl;
using namespace sl::test;

namespace {

// Runs CPublish and CPreview on small projects and checks the files they leave on disk, the result
// of Run, the log and the messages. A test sets up a target, opens a project with it and adds
// files with a server path and, where needed, a publication path; only then does it run the
// operation. Publication writes below the target's publishDir, the preview below preview/ in the
// site directory. The base fixture is built first, so its sandbox can already supply the path in
// pub.
struct LocalCopyTest : PublishWorld {
    std::string pub = box.path("pub/");
    std::string Read(const std::string& p) const { return ReadWholeFile(p); }
};

}  // namespace

TEST_F(LocalCopyTest, PublishCopiesWhatIsNewerAndCreatesDirectories) {
    Target t = MakeTarget("Live", "/www/");
    t.publishDir = pub;
    NewProject(t);
    box.write("site/inc.txt", "INC");
    const std::string a =
        AddFile(0, kKindDocument, "a.htm", "<#INCLUDE SRC=\"inc.txt\">!", "/www/a.htm", 644, pub + "deep/er/a.htm");
    const std::string b = AddFile(0, kKindImage, "b.png", "b", "/www/b.png", 644, pub + "b.png");
    const std::string c = AddFile(0, kKindImage, "c.png", "c", "/www/c.png", 644, pub + "c.png");
    const std::string out = AddFile(0, kKindImage, "o.png", "o", "/www/o.png", 644, box.path("elsewhere/o.png"));
    box.write("pub/c.png", "newer copy");
    // The copy in pub was written just now, so a source dated 1000 is far older and must not
    // replace it.
    SetTime(c, 1000);
    CPublish publish(*doc, ui);
    EXPECT_FALSE(publish.Run());  // the path outside the publication directory counts as a failure
    EXPECT_EQ(Read(pub + "deep/er/a.htm"), "INC!");
    EXPECT_EQ(Read(pub + "b.png"), "b");
    EXPECT_EQ(Read(pub + "c.png"), "newer copy");  // its copy is newer: left alone
    EXPECT_FALSE(FileExists(box.path("elsewhere/o.png")));
    EXPECT_TRUE(log.Has("4 Begin publication"));
    EXPECT_FALSE(FileExists(site + "korbinet.xfr"));
    // Progress ends on the last step of entries x targets.
    std::string lastProgress;
    // With a single target the total is SlotCount times one, and the last event must have reached
    // it.
    for (const std::string& e : ui.status.events)
        if (e.rfind("progress:", 0) == 0) lastProgress = e;
    EXPECT_EQ(lastProgress, "progress:" + std::to_string(doc->SlotCount()) + "/" + std::to_string(doc->SlotCount()));
    // o.png was added last, so it holds the last place in the order. With it gone the next run can
    // succeed.
    doc->Remove(doc->OrderLength() - 1);  // drop the entry that points outside
    // Touching a file makes it newer than its copy; "always" copies every time.
    SetTime(b, 1000);
    SetTime(pub + "b.png", 900);
    box.write("site/b.png", "b2");
    // Writing the file renewed its time, so the time is set again afterwards: 950 against the
    // copy's 900 makes the source newer.
    SetTime(b, 950);
    EntryOf(c)->publishMode = kPublishAlways;
    EntryOf(c)->notAfterOn = true;  // outside its date window, which "always" ignores
    EntryOf(c)->notAfter = 1;
    CPublish again(*doc, ui);
    EXPECT_TRUE(again.Run());
    EXPECT_EQ(Read(pub + "b.png"), "b2");
    EXPECT_EQ(Read(pub + "c.png"), "c");
    // These are b.png, which is newer than its copy, and c.png, which is copied whatever the dates
    // say.
    EXPECT_EQ(log.Matching("Processing file").size(), 2u);
}

TEST_F(LocalCopyTest, PublishStopsBeforeCopyingWithoutAPublicationDirectory) {
    Target t = MakeTarget("Live", "/www/");
    NewProject(t);
    // The entry has a full publication path of its own, yet the run still stops because the target
    // has no directory.
    AddFile(0, kKindImage, "b.png", "b", "/www/b.png", 644, pub + "b.png");
    CPublish publish(*doc, 0, ui);
    EXPECT_FALSE(publish.Run());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "The publication directory for target \"Live\" has not been defined.");
    EXPECT_FALSE(FileExists(pub + "b.png"));
    EXPECT_TRUE(ui.reloads.back());
}

TEST_F(LocalCopyTest, PublishNeverCopiesAFileOverItself) {
    Target t = MakeTarget("Live", "/www/");
    // With the site as publication directory, source and destination of a.png are the same path.
    t.publishDir = site;
    NewProject(t);
    const std::string a = AddFile(0, kKindImage, "a.png", "precious", "/www/a.png", 644, site + "a.png");
    // Without this mode the equal file times alone would leave the file as it is, and the copy
    // onto itself would never be tried.
    EntryOf(a)->publishMode = kPublishAlways;
    CPublish publish(*doc, ui);
    EXPECT_FALSE(publish.Run());
    EXPECT_EQ(Read(a), "precious");
}

TEST_F(LocalCopyTest, PreviewPlacesFilesByPublicationPathThenServerPath) {
    Target t = MakeTarget("Live", "/www/");
    t.publishDir = pub;
    NewProject(t);
    const std::string preview = site + "preview/";
    const std::string a = AddFile(0, kKindDocument, "a.htm", "<p><#TIME2></p>", "/www/a.htm", 644, pub + "x/a.htm");
    AddFile(0, kKindImage, "b.png", "b", "/www/img/b.png");
    const std::string outside = AddFile(0, kKindImage, "c.png", "c", "/elsewhere/c.png");
    // This path begins with /www/, so comparing the start is not enough to reject it: the rest,
    // "../../up.png", would lead from site/preview/ up into the sandbox directory.
    const std::string up = AddFile(0, kKindImage, "up.png", "u", "/www/../../up.png");
    CPreview p(*doc, 0, ui);
    // Files left out of the preview do not make the run fail, unlike a path outside the directory
    // in publication.
    EXPECT_TRUE(p.Run());
    EXPECT_FALSE(FileExists(preview + "a.htm"));
    const std::string expanded = Read(preview + "x/a.htm");  // the publication path wins
    EXPECT_EQ(expanded.find("<#"), std::string::npos);
    EXPECT_EQ(Read(preview + "img/b.png"), "b");
    EXPECT_TRUE(log.Has("8 File \"" + outside + "\" not processed for preview"));
    EXPECT_FALSE(FileExists(box.path("up.png")));
    EXPECT_TRUE(log.Has("8 File \"" + up + "\" not processed for preview"));
    // No index.htm was added, so the home page path is given whether or not the project has such a
    // file.
    EXPECT_EQ(p.HomePage(), preview + "index.htm");
    // A second run copies nothing.
    CPreview again(*doc, 0, ui);
    // Starts the log afresh, so that the "Sending file" lines of the first run are not counted
    // below.
    Log().StartNew();
    EXPECT_TRUE(again.Run());
    EXPECT_TRUE(log.Matching("Sending file").empty());
    // Every slot is still checked in the second run, even though none is sent.
    EXPECT_EQ(log.Matching("Checking file").size(), static_cast<std::size_t>(doc->SlotCount()));
    (void)a;
}
