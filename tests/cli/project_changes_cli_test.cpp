// The real siteloom-cli binary on a project it cannot save or that another
// process is changing: a save that fails fails the command and names the
// file; a second changer waits for the first, then gives up with the project
// named, and nothing the first did is lost.
#include "app/cconfig.h"
#include "base/clog.h"
#include "base/headless_ui.h"
#include "base/paths.h"
#include "project/cdoc.h"
#include "project/project_lock.h"
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using sl::test::ReadWholeFile;
using sl::test::RunCli;
using sl::test::Sandbox;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "site/s.prj" with one page that uses a picture, and a second page not yet added.
void makeProject(const Sandbox& box) {
    box.write("site/index.htm", "<html><body><img src='logo.png'><a href='more.htm'>more</a></body></html>\n");
    box.write("site/logo.png", "PNG\x01");
    box.write("site/more.htm", "<html><body><p>more</p></body></html>\n");
    ASSERT_EQ(RunCli(box.dir(), "new site/s.prj --name S", box.dir()).status, 0);
    const auto added = RunCli(box.dir(), "add site/s.prj site/index.htm", box.dir());
    ASSERT_LE(added.status, 1) << added.out;
}

// Commands that change the project, each ending with a save.
const char* const kChangingCommands[] = {
    "add site/s.prj site/more.htm",
    "refresh site/s.prj",
    "toc site/s.prj --no-browser",
    "index site/s.prj --no-browser",
    "sitemap site/s.prj --no-browser",
    "thumbs site/s.prj",
    "record-all site/s.prj",
    "clear-record site/s.prj",
    "publish site/s.prj",
};

}  // namespace

// The ".bak" in the way (a directory of that name) makes every save fail,
// for root too: the previous project cannot be kept, so none is written.
TEST(ProjectSavesCli, ASaveThatCannotKeepTheBackupFailsTheCommand) {
    for (const char* command : kChangingCommands) {
        SCOPED_TRACE(command);
        Sandbox box;
        makeProject(box);
        const std::string before = ReadWholeFile(box.path("site/s.prj"));
        std::filesystem::remove(box.path("site/s.bak"));
        std::filesystem::create_directories(box.path("site/s.bak/inside"));
        const auto r = RunCli(box.dir(), command, box.dir());
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_TRUE(has(r.out, box.path("site/s.bak")) || has(r.out, box.path("site/s.prj"))) << r.out;
        EXPECT_FALSE(has(r.out, "\"\"")) << "a message names an empty file: " << r.out;
        EXPECT_EQ(ReadWholeFile(box.path("site/s.prj")), before);
    }
}

// A directory that cannot be written: only a user other than root is held back by it.
TEST(ProjectSavesCli, AReadOnlyProjectDirectoryFailsTheCommand) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only directory";
    Sandbox box;
    makeProject(box);
    ASSERT_EQ(::chmod(box.path("site").c_str(), 0555), 0);
    const auto r = RunCli(box.dir(), "add site/s.prj site/more.htm", box.dir());
    (void)::chmod(box.path("site").c_str(), 0755);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(has(r.out, box.path("site/s"))) << r.out;
}

// A clean held at its question keeps the project locked: an add meanwhile
// waits, then fails naming the project; once the clean is done it goes through.
TEST(ProjectLockCli, ASecondChangerWaitsThenFailsNamingTheProject) {
    Sandbox box;
    makeProject(box);
    box.write("site/unused.txt", "nobody uses this\n");
    const std::string held = "cd '" + box.dir() + "' && " + SITELOOM_BINARY_DIR + "/siteloom-cli --home '" + box.dir() +
        "' --interactive clean site/s.prj >'" + box.path("clean.out") + "' 2>&1";
    FILE* clean = ::popen(held.c_str(), "w");
    ASSERT_NE(clean, nullptr);

    // The clean holds the lock once it has opened the project.
    const std::string lockPath = box.path("site/s.prj.lock");
    bool locked = false;
    for (int i = 0; i < 200 && !locked; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) locked = true;
        ::close(fd);
    }
    EXPECT_TRUE(locked);

    const auto start = std::chrono::steady_clock::now();
    const auto second = RunCli(box.dir(), "add site/s.prj site/more.htm", box.dir());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(second.status, 2) << second.out;
    EXPECT_TRUE(has(second.out, box.path("site/s.prj"))) << second.out;
    EXPECT_TRUE(has(second.out, "another program")) << second.out;
    EXPECT_GE(waited, std::chrono::milliseconds(1500));

    std::fputs("n\n", clean);
    const int st = ::pclose(clean);
    EXPECT_TRUE(WIFEXITED(st)) << ReadWholeFile(box.path("clean.out"));
    EXPECT_TRUE(sl::FileExists(box.path("site/unused.txt")));

    const auto third = RunCli(box.dir(), "add site/s.prj site/more.htm", box.dir());
    EXPECT_LE(third.status, 1) << third.out;
    EXPECT_TRUE(has(ReadWholeFile(box.path("site/s.prj")), "more.htm"));
}

// Commands that only read never take the lock: they run beside a changer.
TEST(ProjectLockCli, CommandsThatOnlyReadRunBesideAChanger) {
    Sandbox box;
    makeProject(box);
    const int fd = ::open(box.path("site/s.prj.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    for (const char* args : {"info site/s.prj", "upload site/s.prj --list", "clean site/s.prj --list"}) {
        const auto r = RunCli(box.dir(), args, box.dir());
        EXPECT_NE(r.status, 2) << args << ": " << r.out;
    }
    // Nor is a project replaced while another program changes it.
    for (const char* args : {"refresh site/s.prj", "new site/s.prj --name Other --force",
                             "import-dir site --project site/s.prj --name Other --force"}) {
        const std::string before = ReadWholeFile(box.path("site/s.prj"));
        const auto r = RunCli(box.dir(), args, box.dir());
        EXPECT_EQ(r.status, 2) << args << ": " << r.out;
        EXPECT_TRUE(has(r.out, "another program")) << args << ": " << r.out;
        EXPECT_EQ(ReadWholeFile(box.path("site/s.prj")), before) << args;
    }
    ::close(fd);
    EXPECT_EQ(RunCli(box.dir(), "refresh site/s.prj", box.dir()).status, 0);
}

// A project file without write access stays as it is, also for root.
TEST(ProjectSavesCli, AReadOnlyProjectFileStaysReadOnly) {
    Sandbox box;
    makeProject(box);
    const std::string path = box.path("site/s.prj");
    const std::string before = ReadWholeFile(path);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const auto r = RunCli(box.dir(), "add site/s.prj site/more.htm", box.dir());
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(has(r.out, path)) << r.out;
    EXPECT_EQ(ReadWholeFile(path), before);
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// The desktop program's project keeps its file locked from the open to the
// close: a command meanwhile fails; a file another program holds is not
// opened, and the project open before keeps its lock.
TEST(ProjectLockCli, AnOpenWindowProjectKeepsCommandsOut) {
    Sandbox box;
    makeProject(box);
    ASSERT_EQ(RunCli(box.dir(), "new site/other.prj --name O", box.dir()).status, 0);
    const std::string first = box.path("site/s.prj");
    const std::string second = box.path("site/other.prj");
    {
        sl::CConfig config(box.dir());
        sl::CLog log(sl::kProductName, box.path("window.log"));
        sl::InstallLog(&log);
        sl::HeadlessUi ui(sl::HeadlessAnswers::No);
        ui.SetQuiet(true);
        sl::CDoc doc(config, ui);
        sl::ProjectLockKeeper locks([&doc] { return doc.FilePath(); });
        doc.SetPathGuard([&locks](const std::string& path) { return locks.Take(path); });
        doc.Create();
        ASSERT_EQ(doc.Open(first), 1);
        EXPECT_TRUE(locks.Holds(first));
        const auto meanwhile = RunCli(box.dir(), "add site/s.prj site/more.htm", box.dir());
        EXPECT_EQ(meanwhile.status, 2) << meanwhile.out;
        EXPECT_TRUE(has(meanwhile.out, first)) << meanwhile.out;

        // Another program holds the second project: it is not opened.
        const int fd = ::open(sl::LockPathOf(second).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(doc.Open(second), 0);
        EXPECT_EQ(doc.FilePath(), first);
        EXPECT_TRUE(locks.Holds(first));
        EXPECT_TRUE(has(ReadWholeFile(box.path("window.log")), "another program"))
            << ReadWholeFile(box.path("window.log"));
        ::close(fd);

        // Opening the second lets the first go.
        ASSERT_EQ(doc.Open(second), 1);
        EXPECT_TRUE(locks.Holds(second));
        EXPECT_FALSE(locks.Holds(first));
        EXPECT_LE(RunCli(box.dir(), "add site/s.prj site/more.htm", box.dir()).status, 1);
        EXPECT_EQ(RunCli(box.dir(), "refresh site/other.prj", box.dir()).status, 2);
        doc.Create();
        EXPECT_FALSE(locks.Holds(second));
        sl::InstallLog(nullptr);
    }
    EXPECT_EQ(RunCli(box.dir(), "refresh site/other.prj", box.dir()).status, 0);
}
