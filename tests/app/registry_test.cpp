/*
 * Runs the whole life of an Application with hooks that only note their names, then checks the
 * temporary files it cleans up. Startup loads the configuration, clears leftovers and calls the
 * hooks in order; Run returns the loop's result after the shutdown steps, and Shutdown can also be
 * called directly. The global App() points into the running application, and the program directory
 * is overridden for a test, so both are shared state that must be reset before the next one.
 */
#include "app/cconfig.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/program_dir.h"
#include "app/registry.h"
#include "net/socket_io.h"
#include "support/fake_ui.h"
#include "support/recording_sound.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::test;

namespace {
// Resetting in the destructor also works when an ASSERT leaves the test early. Declare it after
// the sandbox, so that the override ends before the directory goes away.
struct HomeScope {
    explicit HomeScope(const std::string& dir) { SetProgramDirectoryOverride(dir); }
    ~HomeScope() { SetProgramDirectoryOverride(""); }
};
}  // namespace

TEST(Application, StartupAndShutdownRunInTheirOrder) {
    Sandbox home, project;
    HomeScope scope(home.dir());
    FakeUi ui;
    RecordingSound sound;
    std::vector<std::string> steps;
    LifecycleHooks hooks;
    // The returned function keeps the name as a pointer, which is fine for the string literals
    // passed here but not for a temporary text.
    auto step = [&](const char* name) { return [&steps, name] { steps.push_back(name); }; };
    hooks.loadTagTable = step("tags");
    hooks.createProject = step("project");
    hooks.showSplash = step("splash");
    hooks.createCoordinator = step("coordinator");
    hooks.createWindows = step("windows");
    hooks.openProject = [&](const std::string& tail) { steps.push_back("open:" + tail); };
    hooks.firstRunBrowserDialog = step("browser");
    hooks.projectDirectory = [&] { return project.dir(); };
    hooks.startupChangeCheck = step("check");
    hooks.runMessageLoop = [&] {
        steps.push_back("loop");
        return 7;
    };
    hooks.destroyWindows = step("~windows");
    hooks.destroyProject = [&] {
        // The configuration is still there when the project is saved.
        EXPECT_NE(App().config, nullptr);
        steps.push_back("~project");
    };
    hooks.releaseSockets = step("~sockets");
    // Leftovers lie in both the project and the home directory, and the ending is matched in
    // either case. keep.htm shows that an ordinary page next to them is spared.
    project.write("a.~WK", "x");
    project.write("korbinet.htm", "x");
    project.write("keep.htm", "x");
    home.write("b.~wk", "x");
    home.write("korbinet.xfr", "x");

    Application app(ui, sound, hooks);
    app.Startup("/x/site.prj");
    EXPECT_FALSE(FileExists(project.path("a.~WK")));
    EXPECT_FALSE(FileExists(project.path("korbinet.htm")));
    EXPECT_TRUE(FileExists(project.path("keep.htm")));
    EXPECT_FALSE(FileExists(home.path("b.~wk")));
    EXPECT_FALSE(FileExists(home.path("korbinet.xfr")));
    EXPECT_EQ(App().log, &app.log());
    std::string log = ReadWholeFile(home.path("korbinet.log"));
    EXPECT_EQ(log.substr(0, 2), "8 ");
    EXPECT_NE(log.find("Ver. 1.1b/32"), std::string::npos);
    // The 7 comes from the loop hook and must survive the shutdown that runs before Run returns.
    EXPECT_EQ(app.Run(), 7);
    const std::vector<std::string> expected = {"tags",    "project",          "splash",  "coordinator",
                                               "windows", "open:/x/site.prj", "browser", "check",
                                               "loop",    "~windows",         "~project"};
    EXPECT_EQ(steps, expected);  // no network use: the sockets are not released
    EXPECT_EQ(sound.played, (std::vector<std::string>{home.dir() + "startup.wav", home.dir() + "exit.wav"}));
    EXPECT_TRUE(FileExists(home.path("siteloom.cfg")));
    EXPECT_EQ(App().config, nullptr);
}

TEST(Application, SecondRunIsNotFirstAndMutedSoundsStaySilent) {
    Sandbox home;
    HomeScope scope(home.dir());
    {
        // Saving a configuration beforehand is what makes the next start a second run, and it
        // carries the muted sounds over.
        CConfig c(home.dir());
        c.values().soundsOff = 1;
    }
    FakeUi ui;
    RecordingSound sound;
    bool browserAsked = false;
    bool socketsReleased = false;
    LifecycleHooks hooks;
    hooks.firstRunBrowserDialog = [&] { browserAsked = true; };
    hooks.releaseSockets = [&] { socketsReleased = true; };
    {
        Application app(ui, sound, hooks);
        app.Startup("");
        // Sockets are released at shutdown only if they were started; the test above never does so
        // and expects no such step.
        ASSERT_TRUE(StartSockets());
        app.Shutdown();
    }
    EXPECT_FALSE(browserAsked);
    EXPECT_TRUE(socketsReleased);
    EXPECT_TRUE(sound.played.empty());
}

TEST(TempFiles, PrivateDirectoryAndExclusiveFiles) {
    std::string dir = PrivateTempDirectory();
    ASSERT_FALSE(dir.empty());
    std::string kept;
    {
        TempFile t;
        ASSERT_TRUE(t.ok());
        EXPECT_EQ(t.path().rfind(dir, 0), 0u);
        EXPECT_TRUE(EndsWithNoCase(t.path(), ".~WK"));
        // The path is copied because the object is gone when the file is looked for again.
        kept = t.path();
        EXPECT_TRUE(FileExists(kept));
    }
    EXPECT_FALSE(FileExists(kept));
}

TEST(TempFiles, CleanUpKeepsTheFilesOfAnotherRunningCopy) {
    Sandbox home;
    const std::string base = PrivateTempBase();
    ASSERT_FALSE(base.empty());
    // The parent process (the test runner) is alive; a PID above the
    // kernel's limit never is.
    const std::string live = base + "p" + std::to_string(getppid()) + "/";
    const std::string dead = base + "p99999999/";
    ASSERT_TRUE(MakeDirectories(live));
    ASSERT_TRUE(MakeDirectories(dead));
    WriteWholeFile(live + "busy.~WK", "x");
    WriteWholeFile(dead + "left.~WK", "x");
    TempFile mine;
    ASSERT_TRUE(mine.ok());
    // The directory of this process is cleared even while a TempFile is still in use, so the
    // clean-up belongs where no work file is needed any more. The dead process loses its directory
    // along with the file.
    RemoveTemporaryFiles("", home.dir());
    EXPECT_TRUE(FileExists(live + "busy.~WK"));
    EXPECT_FALSE(FileExists(mine.path()));
    EXPECT_FALSE(DirectoryExists(dead));
    // This directory lies outside the sandbox, so the file has to be removed by hand.
    std::remove((live + "busy.~WK").c_str());
}
