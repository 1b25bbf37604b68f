// Windows of other programs: nothing without a display; under Xvfb a real
// window is found by its process, resized, minimised, raised and sent a notice.
#include "platform/spawn.h"
#include "platform/x11_windows.h"
#include "support/peer_process.h"
#include "support/recorder.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace sl;
using sl::test::RecorderProgram;
using sl::test::RecorderRecords;
using sl::test::Sandbox;
using sl::test::WaitUntil;

namespace {

// Sets an environment variable (or removes it, for nullptr) for a scope.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name) {
        // The old value is copied, since the pointer from getenv may not survive the setenv below.
        // had_ tells a variable that was unset from one that was set but empty.
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Scopes on the same variable must end in reverse order, as nested locals do: each one puts
    // back what it found, so the outermost restores the original value.
    ~EnvScope() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the scope; a string literal does.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// A private X server for one test; it prints its display number first.
class Xvfb {
public:
    // The member initialiser has already started the server when this body runs. port() carries
    // the number the server printed, here a display number: 5 gives ":5". If the server did not
    // start, the display stays empty and the caller skips the test.
    Xvfb() {
        if (server_.started()) display_ = ":" + std::to_string(server_.port());
    }
    const std::string& display() const { return display_; }

private:
    // With -displayfd the server picks a free display itself and writes its number to descriptor
    // 1, its standard output.
    sl::test::PeerProcess server_{
        {"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"}};
    std::string display_;
};

}  // namespace

TEST(X11Windows, WithoutADisplayNothingIsFoundAndNothingHappens) {
    EnvScope noDisplay("DISPLAY", nullptr);
    EXPECT_FALSE(DisplayAvailable());
    EXPECT_FALSE(FindWindowsOfProcess(::getpid()).any());
    EXPECT_FALSE(ActivateWindow(1));
    EXPECT_FALSE(MinimiseWindow(1));
    EXPECT_FALSE(ResizeWindow(1, 640, 480));
    EXPECT_FALSE(SendLinkNotice(1, 1124, 0, 0));
    // A display that is named but has no server behind it must count as unavailable, just like an
    // unset one.
    EnvScope deadDisplay("DISPLAY", ":999");
    EXPECT_FALSE(DisplayAvailable());
}

TEST(X11Windows, ARealWindowIsFoundByItsProcessAndHandled) {
    // Declared first so that it is destroyed last: the recorder ends and the variables are
    // restored while the server is still up.
    Xvfb server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb is not installed (./dev setup installs it)";
    EnvScope display("DISPLAY", server.display().c_str());
    // Has to be set before the spawn, because the recorder inherits it and opens its window on
    // account of it.
    EnvScope window("SITELOOM_RECORD_WINDOW", "1");
    ASSERT_TRUE(DisplayAvailable());
    Sandbox box;
    RecorderRecords records(box.dir());
    pid_t pid = SpawnProgram({RecorderProgram()});
    ASSERT_GT(pid, 0);
    ASSERT_EQ(records.WaitForStarts(1).size(), 1u);

    ProcessWindows w = FindWindowsOfProcess(pid);
    ASSERT_NE(w.mainWindow, 0u);
    EXPECT_EQ(w.dropWindow, w.mainWindow);
    // The test has no window of its own, which shows that the search really goes by process.
    EXPECT_FALSE(FindWindowsOfProcess(::getpid()).any());

    ASSERT_TRUE(ResizeWindow(w.mainWindow, 640, 480));
    int width = 0, height = 0;
    ASSERT_TRUE(WindowSize(w.mainWindow, width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);

    EXPECT_TRUE(WindowIsViewable(w.mainWindow));
    ASSERT_TRUE(MinimiseWindow(w.mainWindow));
    // The request returns before the window's state has changed, so the result is polled.
    EXPECT_TRUE(WaitUntil([&] { return !WindowIsViewable(w.mainWindow); }));
    ASSERT_TRUE(ActivateWindow(w.mainWindow));
    EXPECT_TRUE(WaitUntil([&] { return WindowIsViewable(w.mainWindow); }));

    ASSERT_TRUE(SendLinkNotice(w.mainWindow, 1124, 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return records.Notices(pid) == "1124 0 0\n"; })) << records.Notices(pid);
}
