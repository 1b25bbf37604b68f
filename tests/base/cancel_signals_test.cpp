// The cancel flag set by the termination signals a command line run gets.
#include "base/cancel.h"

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
            CancelOnTerminationSignals();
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

TEST(CancelSignals, TheFlagIsClearedAgain) {
    ClearCancelRequest();
    EXPECT_FALSE(IsCancelRequested());
    RequestCancel();
    EXPECT_TRUE(IsCancelRequested());
    ClearCancelRequest();
    EXPECT_FALSE(IsCancelRequested());
}
