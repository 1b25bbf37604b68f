// The project file: golden bytes, refusals of damaged files, the backup,
// the idle question and failed saves.
#include "base/paths.h"
#include "project_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace sl;
using namespace sl::test;

namespace {

// The project of valid.prj, built through the model's own operations.
void buildFixtureProject(CDoc& doc, const std::string& path) {
    // The first target has a CGI directory, so NewProject lists two rows, the target and its
    // CGI-BIN folder. Four inserts and the second target bring the list to seven rows.
    doc.NewProject(ProjectRecord("Fixture Site", path, NamedTarget("Main", "/cgi-bin/")));
    EXPECT_GE(doc.Insert(-1, MakeEntry(0, kKindDocument, 1, "/site/index.htm", "Home", "index.htm", 1234)), 0);
    EXPECT_GE(doc.Insert(-1, MakeEntry(0, kKindImage, 2, "/site/logo.gif", "logo.gif", "logo.gif", 200)), 0);
    EXPECT_GE(doc.Insert(-1, MakeEntry(0, kKindDocument, 1, "/site/about.htm", "About", "about.htm", 99)), 0);
    // Equal to the image inserted above, so it becomes a second listing of the same entry: seven
    // rows, but only six slots.
    EXPECT_GE(doc.Insert(-1, MakeEntry(0, kKindImage, 2, "/site/logo.gif", "logo.gif", "logo.gif", 200)), 0);
    doc.NewTarget(ProjectRecord("", "", NamedTarget("Mirror")));
}

int mode(const std::string& path) {
    struct stat st;
    // A file that cannot be examined gives -1, which equals no real mode.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

}  // namespace

TEST(ProjectFile, SavesTheFixtureByteForByteInPrivateMode) {
    ProjectWorld w;
    const std::string path = w.box.path("site.prj");
    buildFixtureProject(*w.doc, path);
    ASSERT_TRUE(w.doc->Save());
    // The bytes can only match because the world's clock is under the test's control. The file
    // names also differ, so the project's own path cannot be part of what is saved.
    EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(ProjectFixture("valid.prj")));
    EXPECT_EQ(mode(path), 0600);
    EXPECT_EQ(w.config->recent(0), path);
}

TEST(ProjectFile, LoadsTheFixture) {
    ProjectWorld w;
    ASSERT_TRUE(w.doc->Open(ProjectFixture("valid.prj")));
    // Refers into w.doc, so it must not be used after the reset near the end of the test.
    CDoc& d = *w.doc;
    EXPECT_EQ(d.Title(), "Fixture Site (valid.prj)");
    EXPECT_EQ(d.TargetCount(), 2);
    EXPECT_EQ(d.OrderLength(), 7);
    EXPECT_EQ(d.SlotCount(), 6);
    EXPECT_EQ(d.GetTarget(0).cgiDir.str(), "/cgi-bin/");
    EXPECT_EQ(d.GetTarget(1).name.str(), "Mirror");
    CDocEntry e;
    ASSERT_TRUE(d.Get(5, e));
    // The rows are Main, CGI-BIN, index, logo, about, logo, Mirror. Row 5 is thus the second
    // listing of the logo, and row 7 is one past the end.
    EXPECT_EQ(e.path(), "/site/logo.gif");
    EXPECT_EQ(d.References(d.SlotAt(5).value()), 2);
    EXPECT_FALSE(d.Get(7, e));
    EXPECT_TRUE(d.Contains(0, kKindDocument, "/site/index.htm"));
    // Paths are the same file only byte for byte: this file system keeps case.
    EXPECT_FALSE(d.Contains(0, kKindDocument, "/SITE/Index.HTM"));
    EXPECT_FALSE(d.Contains(1, kKindDocument, "/site/index.htm"));
    // Opening starts a new stretch of use at the present time, so time that passed while the
    // project was closed is not counted.
    EXPECT_EQ(d.header().stretchStart, static_cast<std::int32_t>(w.clock));
    EXPECT_EQ(d.CurrentTargetIndex(), 0);
    // Opening does not save: the fixture stays as it is.
    w.doc.reset();
    EXPECT_EQ(ReadWholeFile(ProjectFixture("valid.prj")).size(), 16328u);
}

TEST(ProjectFile, DamagedFilesAreRefusedAndTheOpenProjectStays) {
    // Chooses the message expected. The two read refusals share one text and differ only in which
    // part of the file is cut short.
    enum Refusal {
        NotValid,
        ReadFile,
        ReadEntry,
        OpenFile
    };
    struct Case {
        const char* file;
        Refusal refusal;
    };
    const Case cases[] = {
        {"bad_format.prj", NotValid},         {"short_header.prj", ReadFile},
        {"short_tables.prj", ReadFile},       {"short_entries.prj", ReadEntry},
        {"counts_past_end.prj", ReadEntry},   {"trailing_bytes.prj", NotValid},
        {"order_past_entries.prj", NotValid}, {"level_out_of_range.prj", NotValid},
        {"kind_out_of_range.prj", NotValid},  {"target_out_of_range.prj", NotValid},
        {"unterminated_path.prj", NotValid},  {"no_such_file.prj", OpenFile},
    };
    // A complete project is open and saved before the damaged files are tried, so that the checks
    // at the end of each round can show that a refused Open replaced nothing.
    ProjectWorld w;
    const std::string path = w.box.path("open.prj");
    buildFixtureProject(*w.doc, path);
    ASSERT_TRUE(w.doc->Save());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string damaged = ProjectFixture(c.file);
        std::string expected;
        switch (c.refusal) {
            case NotValid:
                expected = "\"" + damaged + "\"\r\n is not a valid Quillmore Siteloom Ver. 1.1b/32 project file.";
                break;
            case ReadFile: expected = "Unable to read file\r\n\"" + damaged + "\""; break;
            // A short entry table names the file it is in, like every other refusal.
            case ReadEntry: expected = "Unable to read file\r\n\"" + damaged + "\""; break;
            case OpenFile: expected = "Unable to open file\r\n\"" + damaged + "\""; break;
        }
        // Cleared in each round, so that a count of one means exactly one message per refusal.
        w.ui.messages.clear();
        EXPECT_FALSE(w.doc->Open(damaged));
        ASSERT_EQ(w.ui.messages.size(), 1u);
        EXPECT_EQ(w.ui.messages[0].icon, MessageIcon::Stop);
        EXPECT_EQ(w.ui.messages[0].text, expected);
        // The previous project is untouched and still open.
        EXPECT_EQ(w.doc->Title(), "Fixture Site (open.prj)");
        EXPECT_EQ(w.doc->FilePath(), path);
        EXPECT_EQ(w.doc->OrderLength(), 7);
        EXPECT_TRUE(w.doc->Contains(0, kKindImage, "/site/logo.gif"));
    }
}

TEST(ProjectFile, EmptyProjectSize) {
    ProjectWorld w;
    for (int targets : {1, 3}) {
        SCOPED_TRACE(targets);
        auto doc = w.NewDoc();  // one target slot, no entries
        // Starts at 1 because a new document already has its first target slot.
        for (int i = 1; i < targets; ++i) EXPECT_GE(doc->AppendTarget(NamedTarget("T" + std::to_string(i))), 0);
        doc->header().name = "Empty";
        // The chosen name has no extension; SaveAs is expected to add ".prj".
        w.ui.chosenFiles.push_back(w.box.path("empty" + std::to_string(targets)));
        ASSERT_TRUE(doc->SaveAs());
        EXPECT_EQ(doc->FilePath(), w.box.path("empty" + std::to_string(targets) + ".prj"));
        // A fixed part plus one record per target: 4454 + 2726 = 7180 bytes for one target, 4454 +
        // 8178 = 12632 for three.
        EXPECT_EQ(FileSize(doc->FilePath()), 4454 + targets * 2726);
    }
}

TEST(ProjectFile, BackupBesideAProjectInADottedDirectory) {
    struct Case {
        const char* file;
        const char* backup;
    };
    // Only a dot in the last part of the path starts an extension. In "my.site/project" the last
    // dot belongs to the directory, so ".bak" is appended; "a.b.prj" loses just its final ".prj".
    const Case cases[] = {
        {"my.site/project.prj", "my.site/project.bak"},
        {"my.site/project", "my.site/project.bak"},
        {"v1.2/a.b.prj", "v1.2/a.b.bak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ProjectWorld w;
        const std::string path = w.box.path(c.file);
        EXPECT_TRUE(MakeDirectories(DirectoryPart(path)));
        EXPECT_EQ(BackupPathOf(path), w.box.path(c.backup));
        buildFixtureProject(*w.doc, path);
        ASSERT_TRUE(w.doc->Save());
        EXPECT_FALSE(FileExists(w.box.path(c.backup)));  // nothing to keep on the first save
        const std::string first = ReadWholeFile(path);
        // Without this step both saves would carry the same time, and the last check could not
        // tell them apart. Ten seconds is also too short to raise the idle question.
        w.clock += 10;
        ASSERT_TRUE(w.doc->Save());
        EXPECT_EQ(ReadWholeFile(w.box.path(c.backup)), first);
        EXPECT_EQ(mode(w.box.path(c.backup)), 0600);
        EXPECT_NE(ReadWholeFile(path), first);  // the save time moved on
    }
}

TEST(ProjectFile, IdleTimeQuestion) {
    struct Case {
        long idle;
        bool asked;
        Answer answer;
        long added;
    };
    // Exactly 30 minutes, 1800 seconds, is still added without asking; 31 minutes brings up the
    // question, and the answer decides whether the time counts.
    const Case cases[] = {
        {1800, false, Answer::No, 1800},
        {31 * 60, true, Answer::No, 0},
        {31 * 60, true, Answer::Yes, 31 * 60},
        {2 * 3600 + 5 * 60, true, Answer::Yes, 2 * 3600 + 5 * 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idle);
        ProjectWorld w;
        buildFixtureProject(*w.doc, w.box.path("t.prj"));
        const std::int32_t before = w.doc->header().totalTimeInUse;
        w.clock += c.idle;
        // Queued in every case. Where no question is expected, the answer simply stays unused.
        w.ui.answers.push_back(c.answer);
        ASSERT_TRUE(w.doc->Save());
        EXPECT_EQ(w.ui.questions.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(w.doc->header().totalTimeInUse, before + c.added);
        // The stretch restarts whatever the answer, so time that was declined is dropped and does
        // not come up again at the next save.
        EXPECT_EQ(w.doc->header().stretchStart, static_cast<std::int32_t>(w.clock));
        EXPECT_EQ(w.doc->header().lastSaveTime, static_cast<std::int32_t>(w.clock));
        if (c.idle == 2 * 3600 + 5 * 60) {
            // 7500 seconds are 2 hours and 5 minutes, each shown with two digits.
            EXPECT_EQ(w.ui.questions[0],
                      "Quillmore Siteloom: Quillmore Siteloom has been idle for 02 hours, 05 minutes.\nDo you want to "
                      "add this time to the current\nproject's \"Total time in use\"?");
        }
        // What was saved is what the model holds.
        auto again = w.NewDoc();
        ASSERT_TRUE(again->Load(w.box.path("t.prj")));
        EXPECT_EQ(again->header().totalTimeInUse, before + c.added);
    }
}

TEST(ProjectFile, AFailedSaveLeavesThePreviousFileIntact) {
    ProjectWorld w;
    const std::string path = w.box.path("big.prj");
    buildFixtureProject(*w.doc, path);
    ASSERT_TRUE(w.doc->Save());
    // Kept for comparison after the failure. This project has the same content as valid.prj, 16328
    // bytes, well below the limit set further down.
    const std::string saved = ReadWholeFile(path);
    for (int i = 0; i < 200; ++i)
        EXPECT_GE(w.doc->Insert(-1, MakeEntry(0, kKindDocument, 1, "/site/p" + std::to_string(i) + ".htm")), 0);
    // The file-size limit makes the new file's writes fail part way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The limit lies above the old file's size and below that of the project with 200 more
    // entries. With the signal ignored, a write past it returns an error instead of ending the
    // test. Lowering only the soft limit allows it to be raised again without privileges.
    small.rlim_cur = 40000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = w.doc->Save();
    // Restored before anything is checked, so that the limit cannot affect other files the test
    // process writes.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, 0);
    EXPECT_NE(w.LastMessage().find("Unable to write to file"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(path), saved);
    // No half-written file is left beside it.
    int files = 0;
    for (const auto& f : {"big.prj", "big.bak"}) files += FileExists(w.box.path(f)) ? 1 : 0;
    // The backup comes from the failed save, since a first save makes none. It is therefore made
    // even when writing the new file fails later.
    EXPECT_EQ(files, 2);

    w.ui.messages.clear();
    auto lost = w.NewDoc();
    // Here the directory is missing, so the save fails at creating the file and reports a
    // different message from a failed write.
    lost->NewProject(ProjectRecord("Nowhere", w.box.path("missing/dir/x.prj"), NamedTarget("t")));
    EXPECT_FALSE(lost->Save());
    EXPECT_EQ(w.LastMessage(), "Unable to create file\r\n\"" + w.box.path("missing/dir/x.prj") + "\"");
    lost.reset();  // destroying saves again and fails again, quietly for the test
}

TEST(ProjectFile, OpenAndSaveAsGoThroughTheFileChooser) {
    ProjectWorld w;
    w.config->values().openDirectory = "/somewhere/";
    EXPECT_FALSE(w.doc->Open());  // cancelled
    ASSERT_EQ(w.ui.fileRequests.size(), 1u);
    // The filter is a run of descriptions and patterns in turn, each closed by a bar.
    EXPECT_EQ(w.ui.fileRequests[0].filter, "Quillmore Siteloom project files (*.prj)|*.prj|All files|*.*|");
    EXPECT_EQ(w.ui.fileRequests[0].directory, "/somewhere/");
    // The chooser hands out names from this queue. The first Open found it empty, which counts as
    // cancelling.
    w.ui.chosenFiles.push_back(ProjectFixture("valid.prj"));
    ASSERT_TRUE(w.doc->Open());
    // A successful open remembers the file's directory, with its closing slash, for the next
    // request.
    EXPECT_EQ(w.config->values().openDirectory.str(), ProjectFixture(""));

    w.ui.chosenFiles.push_back(w.box.path("copy"));
    ASSERT_TRUE(w.doc->SaveAs());
    EXPECT_EQ(w.doc->FilePath(), w.box.path("copy.prj"));
    // The directory for saving is remembered apart from the one for opening.
    EXPECT_EQ(w.config->values().saveAsDirectory.str(), w.box.dir());
    auto again = w.NewDoc();
    ASSERT_TRUE(again->Open(w.box.path("copy.prj")));
    EXPECT_EQ(again->OrderLength(), 7);
}
