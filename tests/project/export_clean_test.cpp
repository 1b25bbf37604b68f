// Export to a directory, the listing file, cleaning the project directory
// and the sample project.
#include "base/program_dir.h"
#include "project/clean.h"
#include "project/export.h"
#include "project/project_ops.h"
#include "project/sample.h"
#include "site_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

using namespace sl;
using namespace sl::test;

namespace {

// The result is void because ASSERT_TRUE returns from the function it stands in. A failure here
// ends only this helper; the calling test is marked as failed but runs on.
void addIndex(SiteWorld& w) {
    const std::vector<std::string> files{w.site + "index.htm"};
    ASSERT_TRUE(AddDocuments(*w.doc, &files));
}

// Seconds are cut off, not rounded, so 59 still gives 00 minutes. 3700 is one hour and 100
// seconds, shown as 01; 7384 is two hours and 184 seconds, shown as 03. The hours appear only from
// the first full hour on.
TEST(TimeInUse, Texts) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{0, "00 minutes"},
                 {59, "00 minutes"},
                 {600, "10 minutes"},
                 {3700, "1 hours, 01 minutes"},
                 {7384, "2 hours, 03 minutes"}};
    ProjectWorld w;
    for (const Case& c : cases) {
        w.doc->header().totalTimeInUse = c.seconds;
        EXPECT_EQ(TimeInUseText(*w.doc), c.text) << c.seconds;
    }
}

TEST(Export, CopiesEveryFileAndWarnsAboutAddresses) {
    SiteWorld w;
    addIndex(w);
    // The slash at the end is needed because file names are appended directly.
    const std::string out = w.box.path("out/");
    ASSERT_TRUE(ExportToDirectory(*w.doc, &out));
    // Only index.htm was added by name. The other three came into the project through references
    // and must be exported too.
    for (const char* name : {"index.htm", "logo.gif", "shared.png", "footer.htm"})
        EXPECT_EQ(ReadWholeFile(out + name), ReadWholeFile(w.site + name)) << name;
    const std::string log = w.Log();
    EXPECT_NE(log.find("Begin project export to directory"), std::string::npos);
    // An address on the web has no local file to copy. It leaves a line in the log, and the export
    // as a whole still succeeds.
    EXPECT_NE(log.find("File: http://www.example.com/pics/logo.gif File does not exits"), std::string::npos);
    EXPECT_FALSE(FileExists(out + "logo.gif#"));
}

TEST(Export, ListingHoldsTheHeaderAndOneLinePerFile) {
    SiteWorld w;
    addIndex(w);
    w.doc->header().totalTimeInUse = 3700;
    const std::string file = w.box.path("listing.txt");
    ASSERT_TRUE(ExportListing(*w.doc, &file));
    const std::string text = ReadWholeFile(file);
    // rfind with position 0 tries only the start of the text, so this asks whether the listing
    // begins with these two lines.
    EXPECT_EQ(text.rfind("     Project name: Site\r\n     Project file: " + w.site + "site.prj\r\n", 0), 0u);
    EXPECT_NE(text.find("        Home page: index.htm\r\n\r\n     Project time: 1 hours, 01 minutes\r\n"),
              std::string::npos);
    // logo.gif: 198 bytes is 1 KB; the time has the 12-hour clock with A or P.
    const std::size_t at = text.find("\r\nlogo.gif ");
    ASSERT_NE(at, std::string::npos);
    // The search text began with a line break, so "at" points two characters before the name.
    // Adding 2 skips the break, and the length runs up to the next one.
    const std::string line = text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
    EXPECT_EQ(line.substr(0, 28), "logo.gif                 1KB");
    EXPECT_EQ(line.back(), 'M');
    EXPECT_TRUE(line[line.size() - 2] == 'A' || line[line.size() - 2] == 'P');
}

TEST(Clean, ListsUnusedFilesAndBacksThemUp) {
    SiteWorld w;
    addIndex(w);
    w.doc->Save();
    // This file and site.prj are in the directory although no page refers to them. Neither may be
    // offered for deletion.
    WriteWholeFile(w.site + "korbinet.upl", "record");
    const auto candidates = CleanCandidates(*w.doc);
    // page.htm, broken.gif, search.pl (left out: no CGI-BIN directory) and notes.txt are unused.
    EXPECT_EQ(candidates, (std::vector<std::string>{"broken.gif", "notes.txt", "page.htm", "search.pl"}));

    w.ui.cleanConfirm = true;
    w.ui.cleanBackup = true;
    // One name was offered and two were not. The answer of the dialog has to be checked against
    // the offer before anything is deleted.
    w.ui.cleanSelection = std::vector<std::string>{"notes.txt", "../site.prj", "index.htm"};
    ASSERT_TRUE(CleanProjectDirectory(*w.doc));
    EXPECT_EQ(w.ui.cleanOffered, candidates);
    EXPECT_FALSE(FileExists(w.site + "notes.txt"));
    // The backup keeps the file's name and content in the "cleaned" folder inside the project.
    EXPECT_EQ(ReadWholeFile(w.site + "cleaned/notes.txt"), "unused\n");
    // Names the list did not offer are never deleted.
    EXPECT_TRUE(FileExists(w.site + "index.htm"));
    EXPECT_TRUE(FileExists(w.site + "site.prj"));
    // page.htm was offered but not selected, so it stays.
    EXPECT_TRUE(FileExists(w.site + "page.htm"));

    // Closing the dialog deletes nothing.
    w.ui.cleanConfirm = false;
    // The selection and the backup choice are still set from before; without the confirmation they
    // must have no effect.
    EXPECT_FALSE(CleanProjectDirectory(*w.doc));
    EXPECT_TRUE(FileExists(w.site + "page.htm"));
}

TEST(Clean, ANameThatDiffersOnlyInCaseIsAnotherFile) {
    SiteWorld w;
    addIndex(w);
    // The bytes equal those of logo.gif, so only the name tells the unused file from the one in
    // use.
    WriteWholeFile(w.site + "LOGO.GIF", ReadWholeFile(w.site + "logo.gif"));
    const auto candidates = CleanCandidates(*w.doc);
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), "LOGO.GIF"), candidates.end());
    EXPECT_EQ(std::find(candidates.begin(), candidates.end(), "logo.gif"), candidates.end());
}

TEST(Sample, BuiltOnceThenReopened) {
    ProjectWorld w;
    const std::string help = w.box.path("help/");
    // The sample is built from files in the program's help directory, which the sandbox lacks
    // until now.
    EXPECT_TRUE(MakeDirectories(help));
    const std::string from = SiteFixture("deps");
    for (const char* n : {"index.htm", "page.htm", "footer.htm", "logo.gif", "shared.png", "broken.gif"})
        WriteWholeFile(help + n, ReadWholeFile(from + n));
    ASSERT_TRUE(OpenSampleProject(*w.doc));
    const std::string prj = w.box.path("sample/sample.prj");
    EXPECT_EQ(w.doc->FilePath(), prj);
    EXPECT_EQ(w.doc->header().name.str(), "Sample project");
    EXPECT_EQ(w.doc->CurrentTarget().homePageLocal.str(), "index.htm");
    EXPECT_EQ(w.doc->CurrentTarget().ftp.password.str(), "");
    int documents = 0;
    // Each comparison adds 1 or 0. The three documents are index.htm, page.htm and footer.htm; the
    // pictures have other kinds.
    for (int p = 0; p < w.doc->OrderLength(); ++p) documents += w.doc->EntryAt(p)->kind == kKindDocument;
    EXPECT_EQ(documents, 3);
    // Building the sample makes thumbnails as well, so their cache lies beside the copied
    // pictures.
    EXPECT_TRUE(FileExists(w.box.path("sample/korbinet.thm")));

    // The second time the existing file is opened, not rebuilt.
    w.doc->header().name = "Renamed sample";
    w.doc->Save();
    // A second document has nothing of the first in memory, so the name it shows must come from
    // the saved file.
    auto again = w.NewDoc();
    ASSERT_TRUE(OpenSampleProject(*again));
    EXPECT_EQ(again->header().name.str(), "Renamed sample");
}

}  // namespace

// The backup folder is a real folder of the project: a "cleaned" link, or a
// link inside the folder, is never written through and nothing is deleted.
TEST(Clean, ABackupNeverGoesThroughAPlantedLink) {
    for (bool linkedFolder : {true, false}) {
        SCOPED_TRACE(linkedFolder ? "cleaned is a link" : "cleaned/notes.txt is a link");
        SiteWorld w;
        addIndex(w);
        const std::string outside = w.box.path("outside/");
        // The text differs from that of the project's own notes.txt, so a write through the link
        // would show.
        const std::string victim = w.box.write("outside/notes.txt", "not the project's\n");
        if (linkedFolder) {
            ASSERT_EQ(::symlink(outside.c_str(), (w.site + "cleaned").c_str()), 0);
        } else {
            ASSERT_TRUE(MakeDirectories(w.site + "cleaned/"));
            // Here the folder is real and only the target name inside it is a link, so checking
            // the folder alone would not be enough.
            ASSERT_EQ(::symlink(victim.c_str(), (w.site + "cleaned/notes.txt").c_str()), 0);
        }
        w.ui.cleanConfirm = true;
        w.ui.cleanBackup = true;
        w.ui.cleanSelection = std::vector<std::string>{"notes.txt"};
        // A file whose backup cannot be made must not be deleted, so the count is 0 and the
        // original stays.
        EXPECT_EQ(CleanProjectDirectory(*w.doc), 0);
        EXPECT_EQ(ReadWholeFile(victim), "not the project's\n");
        EXPECT_TRUE(FileExists(w.site + "notes.txt"));
        // The refusal is not silent; the log has to name the folder.
        EXPECT_NE(w.Log().find("cleaned"), std::string::npos) << w.Log();
    }
}
