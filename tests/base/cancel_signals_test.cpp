// The cancel flag set by the termination signals a command line run gets.
#include "base/cancel.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace sl;

// Each signal sets the flag and leaves the process running; a second one
// of the same kind ends it. Run in a child so the test program keeps its
// own dispositions.
TEST(CancelSignals, EachSignalIsACancelAndASecondOneEnds) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ClearCancelRequest();
            CancelOnTerminationSignals(0);
            ::raise(sig);
            if (!IsCancelRequested()) ::_exit(3);
            ::raise(sig);  // the default action: the child ends here
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), sig);
    }
}

// Work that never looks at the flag ends when the grace period is over,
// with the status of the signal that asked it to.
TEST(CancelSignals, WorkThatIgnoresTheFlagEndsAfterTheGrace) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CancelOnTerminationSignals(1);
        ::raise(SIGTERM);
        for (int i = 0; i < 100; ++i) ::usleep(100000);  // ten seconds of deaf work
        ::_exit(5);
    }
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_LT(waited, std::chrono::seconds(5));
}

TEST(CancelSignals, TheFlagIsClearedAgain) {
    ClearCancelRequest();
    EXPECT_FALSE(IsCancelRequested());
    RequestCancel();
    EXPECT_TRUE(IsCancelRequested());
    ClearCancelRequest();
    EXPECT_FALSE(IsCancelRequested());
}
