// Starting programs from argument vectors and finding them in /proc.
#include "platform/process_list.h"
#include "platform/spawn.h"
#include "support/peer_process.h"
#include "support/recorder.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace sl;
using sl::test::RecorderProgram;
using sl::test::RecorderRecords;
using sl::test::Sandbox;

// Starts programs from argument vectors and follows them by pid, by path and by file name. The
// recorder program reports its own start, and the tests wait for that report before they look at
// the process, because a pid is known before the program has got that far. The RecorderRecords
// object comes before the spawn and ends its copies when it goes out of scope. Programs started
// without it are collected with waitpid.
TEST(Spawn, EveryWordArrivesAsOneArgumentAndNothingIsInterpreted) {
    Sandbox box;
    RecorderRecords records(box.dir());
    // Words a shell would split, expand or run stay exactly as given.
    std::vector<std::string> argv{RecorderProgram(), "/a dir/my page.htm", "$HOME", "`id`", "a;b|c", "*", ""};
    pid_t pid = SpawnProgram(argv);
    ASSERT_GT(pid, 0);
    auto started = records.WaitForStarts(1);
    ASSERT_EQ(started.count(pid), 1u);
    EXPECT_EQ(started[pid], argv);
}

TEST(Spawn, AToolCopyIsMarkedAsATestProcessAndEndsWithItsRecords) {
    Sandbox box;
    // Declared outside the block because it is still needed after the records are destroyed.
    pid_t pid = 0;
    {
        RecorderRecords records(box.dir());
        pid = SpawnProgram({RecorderProgram()});
        ASSERT_GT(pid, 0);
        ASSERT_EQ(records.WaitForStarts(1).count(pid), 1u);
        // The suite's last check would find it, had the test died here.
        const std::vector<pid_t> marked = sl::test::MarkedProcesses(sl::test::BuildTreeMarker());
        EXPECT_NE(std::find(marked.begin(), marked.end(), pid), marked.end());
    }
    EXPECT_FALSE(ProcessIsRunning(pid)) << "the records ended their copy";
    // The marker was this object's alone.
    EXPECT_EQ(std::getenv(sl::test::kPeerMarkerVariable), nullptr);
}

TEST(Spawn, AMissingProgramFailsWithTheReason) {
    // Cleared first, so that a value left by an earlier call cannot pass for the reason of this
    // failure.
    errno = 0;
    EXPECT_EQ(SpawnProgram({"/nonexistent/tool"}), 0);
    EXPECT_EQ(errno, ENOENT);
    // An empty vector names no program and must be refused, not read at its first word.
    EXPECT_EQ(SpawnProgram({}), 0);
}

TEST(Spawn, CaptureCollectsOutputAndEndsAHelperThatHangs) {
    std::string out;
    EXPECT_TRUE(RunAndCapture({"/bin/echo", "one two"}, out));
    EXPECT_EQ(out, "one two\n");
    // The program does run, but an exit status other than zero counts as failure.
    EXPECT_FALSE(RunAndCapture({"/bin/false"}, out));
    auto start = std::chrono::steady_clock::now();
    // The limit of 200 must cut off a sleep of 20 seconds. The bound of five seconds below leaves
    // room for a slow machine and is still far less than the full sleep.
    EXPECT_FALSE(RunAndCapture({"/bin/sleep", "20"}, out, 200));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ProcessList, FindsAStartedProgramByPathAndByFileNameIgnoringCase) {
    Sandbox box;
    RecorderRecords records(box.dir());
    // The test's own pid is part of the name, so a recorder started by another run of the suite
    // cannot match the search by file name.
    const std::string name = "argv_recorder-" + std::to_string(::getpid());
    const std::string program = sl::test::CopyOfRecorder(box.path("bin/"), name);
    pid_t pid = SpawnProgram({program});
    ASSERT_GT(pid, 0);
    ASSERT_EQ(records.WaitForStarts(1).size(), 1u);
    EXPECT_EQ(FindProcessByPath(program), pid);
    auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    EXPECT_EQ(FindProcessByPath(upper(program)), pid);
    EXPECT_EQ(FindProcessByFileName(upper(name)), pid);
    // The searches ignore case, but the path reported for a process keeps its real spelling.
    EXPECT_EQ(ExecutableOfProcess(pid), program);
    EXPECT_TRUE(ProcessIsRunning(pid));

    ::kill(pid, SIGTERM);
    int status;
    ::waitpid(pid, &status, 0);
    EXPECT_FALSE(ProcessIsRunning(pid));
    EXPECT_EQ(FindProcessByPath(program), 0);
    EXPECT_EQ(FindProcessByPath(""), 0);
    EXPECT_EQ(FindProcessByFileName("no-such-program-here"), 0);
}

TEST(ProcessList, AZombieIsNotRunning) {
    pid_t pid = SpawnProgram({"/bin/true"});
    // Polled, because the program may still be running just after the spawn.
    ASSERT_GT(pid, 0);
    // Not collected yet: it stays a zombie, which must not count as running.
    EXPECT_TRUE(sl::test::WaitUntil([&] { return !ProcessIsRunning(pid); }));
    int status;
    ::waitpid(pid, &status, 0);
}
