// The map editor's services bound to the open project.
#include "base/paths.h"
#include "app/registry.h"
#include "project/project_fixture.h"
#include "ui/mapedit/project_link.h"

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::test;

// Calls the services as the map editor would, with a real project document behind them, and checks
// the copied file on disk.
TEST(MapEditorProjectLink, NewMapPictureIsCopiedIntoTheProjectAsItsPolicySays) {
    ProjectWorld w;
    const std::string site = w.box.path("site/");
    EXPECT_TRUE(MakeDirectories(site));
    w.doc->NewProject(ProjectRecord("Site", site + "site.prj", NamedTarget("Main")));
    w.doc->SetCopyPolicy(kCopyAlways);
    const std::string picture = w.box.write("elsewhere/nav.gif", "GIF89a");
    // App() is global and borrows these objects from the local w, so both pointers are cleared
    // before the test ends.
    App().project = w.doc.get();
    App().ui = &w.ui;
    ui::MapEditorServices services = ui::RegistryMapServices();
    ASSERT_TRUE(services.copyIntoProject);
    services.copyIntoProject(picture);
    EXPECT_EQ(ReadWholeFile(site + "nav.gif"), "GIF89a");
    EXPECT_EQ(services.project().directory, site);

    // Without a project nothing is copied and nothing fails.
    App().project = nullptr;
    // Uses the services made while the project was open, so they have to look up the current
    // project on each call.
    services.copyIntoProject(w.box.write("elsewhere/other.gif", "GIF89a"));
    EXPECT_FALSE(FileExists(site + "other.gif"));
    App().ui = nullptr;
}
