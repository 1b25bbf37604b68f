// The project window as the desktop program starts it: made by the shell,
// given the project named on the command line, and the start-up change check.
#include "app/cconfig.h"
#include "base/paths.h"
#include "app/registry.h"
#include "project/cdoc.h"
#include "support/fake_ui.h"
#include "support/recording_sound.h"
#include "support/sandbox.h"
#include "ui/desktop_hooks.h"
#include "ui/kit/qt_ui_services.h"
#include "ui/projwin/doc_view.h"
#include "ui/projwin/fold_view.h"
#include "ui/projwin/proj_commands.h"
#include "ui/projwin/proj_win.h"
#include "ui/shell.h"
#include "ui_support.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <unistd.h>
#include <utime.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// A configuration on disk (so this is not a first run) and the project
// "start.prj" of the site, listing index.htm when the site has one. Answers
// the page's file time as the project recorded it (0 without a page).
std::uint32_t WriteStartProject(const Sandbox& home, const Sandbox& site) {
    FakeUi quiet;
    CConfig config(home.dir());
    EXPECT_TRUE(config.Save());
    CDoc doc(config, quiet);
    doc.Create();
    ProjectSettings settings;
    settings.name = "Start";
    settings.path = site.path("start.prj");
    settings.target.name = "Main";
    doc.NewProject(settings);
    std::uint32_t pageTime = 0;
    if (FileExists(site.path("index.htm"))) {
        CDocEntry page;
        page.kind = kKindDocument;
        page.level = 1;
        EXPECT_TRUE(page.SetPath(site.path("index.htm")));
        EXPECT_TRUE(page.SetName("Home"));
        pageTime = page.fileTime = static_cast<std::uint32_t>(FileTime(site.path("index.htm")));
        EXPECT_GE(doc.Insert(-1, page), 0);
    }
    EXPECT_TRUE(doc.Save());
    return pageTime;
}

}  // namespace

TEST(ProjWinStartup, TheShellShowsTheProjectNamedOnTheCommandLineAfterTheChangeCheck) {
    Sandbox home, site;
    HomeScope scope(home.dir());
    site.write("index.htm", "<html><head><title>Home</title></head><body>Hello</body></html>");
    site.write("logo.gif", ReadWholeFile(std::string(SITELOOM_FIXTURES) + "/images/pal8_300x150.gif"));
    {
        const std::uint32_t pageTime = WriteStartProject(home, site);
        // Edited after the project last read it.
        site.write("index.htm", "<html><head><title>Home</title></head><body><img src=\"logo.gif\"></body></html>");
        struct utimbuf t {};
        t.actime = t.modtime = static_cast<time_t>(pageTime) + 100;
        ASSERT_EQ(::utime(site.path("index.htm").c_str(), &t), 0);
    }
    RecordingSound sound;
    QtUiServices ui;
    DesktopShell shell(ui);
    InstallDesktopServices(shell);
    LifecycleHooks hooks = DesktopLifecycleHooks(shell);
    hooks.showSplash = {};
    Application app(ui, sound, hooks);
    app.Startup(site.path("start.prj"));
    auto* window = qobject_cast<CProjWin*>(shell.MainWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "Quillmore Siteloom project - Start (start.prj)");
    ASSERT_EQ(window->folderView()->list()->count(), 2);
    // The change check found the edit; the update read the page again.
    window->folderView()->list()->setCurrentRow(1);
    QApplication::processEvents();
    bool logo = false;
    for (const proj::DocRow& r : window->documentView()->rows()) logo |= r.key == "3logo.gif";
    EXPECT_TRUE(logo);
    app.Shutdown();
    Shell() = ShellActions();
}

TEST(ProjWinStartup, AProjectTypedRelativeIsOpenedAndRememberedWhole) {
    Sandbox home, site;
    HomeScope scope(home.dir());
    WriteStartProject(home, site);
    // The program is started from the site's directory with the bare name.
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(::chdir(site.dir().c_str()), 0);
    RecordingSound sound;
    QtUiServices ui;
    DesktopShell shell(ui);
    InstallDesktopServices(shell);
    LifecycleHooks hooks = DesktopLifecycleHooks(shell);
    hooks.showSplash = {};
    Application app(ui, sound, hooks);
    app.Startup("start.prj");
    ASSERT_EQ(::chdir(before), 0);
    ASSERT_NE(App().project, nullptr);
    EXPECT_EQ(App().project->FilePath(), site.path("start.prj"));
    EXPECT_EQ(App().project->ProjectDirectory(), site.dir());
    EXPECT_EQ(App().config->recent(0), site.path("start.prj"));
    app.Shutdown();
    Shell() = ShellActions();
}

TEST(ProjWinStartup, TheProjectMenuAgreesWithTheFocusedTargetRowFromTheFirstOpening) {
    Sandbox home, site;
    HomeScope scope(home.dir());
    site.write("index.htm", "<html><head><title>Home</title></head><body>Hello</body></html>");
    WriteStartProject(home, site);
    RecordingSound sound;
    QtUiServices ui;
    DesktopShell shell(ui);
    InstallDesktopServices(shell);
    LifecycleHooks hooks = DesktopLifecycleHooks(shell);
    hooks.showSplash = {};
    Application app(ui, sound, hooks);
    app.Startup(site.path("start.prj"));
    auto* window = qobject_cast<CProjWin*>(shell.MainWindow());
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    // The target row is the selected one.
    ASSERT_EQ(window->folderView()->list()->currentRow(), 0);
    emit window->projectMenu()->aboutToShow();
    for (QAction* a : window->projectMenu()->actions()) {
        const int c = a->data().isValid() ? a->data().toInt() : 0;
        if (c == proj::kView || c == proj::kEdit || c == proj::kUploadSelected || c == proj::kUpdateThumbnail) {
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        }
    }
    app.Shutdown();
    Shell() = ShellActions();
}
