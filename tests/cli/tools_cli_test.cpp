// siteloom-cli edit and view against a program directory whose tools are
// the recording helper.
#include "app/cconfig.h"
#include "support/recorder.h"
#include "base/paths.h"
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <sys/wait.h>

using namespace sl;
using namespace sl::test;

namespace {

std::pair<int, std::string> runCli(const std::string& home, const std::string& args) {
    auto r = RunCli(home, args);
    return {r.status, r.out};
}

}  // namespace

TEST(CliTools, ViewAndEditHandTheFileToTheConfiguredPrograms) {
    Sandbox box;
    RecorderRecords records(box.path("records"));
    EXPECT_TRUE(MakeDirectories(box.path("records")));
    std::string recorder = CopyOfRecorder(box.path("bin/"));
    {
        // The inner scope matters: the tool paths reach the program directory only when config is
        // destroyed, and that must happen before the CLI runs as a separate process and looks them
        // up.
        CConfig config(box.dir());
        config.tool(kToolWebBrowser).path = recorder;
        config.tool(kToolHtmlEditor).path = recorder;
    }  // saved on destruction
    // The folder name holds a space, so the path is quoted in both commands and the two tools can
    // be told apart by how they receive it.
    std::string page = box.write("my site/index.htm", "<html>");
    auto [viewCode, viewOut] = runCli(box.dir(), "view '" + page + "'");
    EXPECT_EQ(viewCode, 0) << viewOut;
    auto [editCode, editOut] = runCli(box.dir(), "edit '" + page + "'");
    EXPECT_EQ(editCode, 0) << editOut;
    std::vector<std::string> arguments;
    for (auto& [pid, argv] : records.WaitForStarts(2)) arguments.push_back(argv.at(1));
    std::sort(arguments.begin(), arguments.end());
    // The editor gets the path untouched, while the browser gets a URL in which "my site" becomes
    // "my%20site".
    EXPECT_EQ(arguments, (std::vector<std::string>{page, "file://" + box.dir() + "my%20site/index.htm"}));

    // Only the browser and the HTML editor were configured above, so a .map file ends with status
    // 1 and a message naming the tool; view without a file gives 2.
    auto [mapCode, mapOut] = runCli(box.dir(), "edit '" + box.write("nav.map", "") + "'");
    EXPECT_EQ(mapCode, 1);
    EXPECT_NE(mapOut.find("image map editor"), std::string::npos) << mapOut;
    EXPECT_EQ(runCli(box.dir(), "view").first, 2);
}

TEST(CliTools, ViewExpandShowsThePageWithItsMacrosExpanded) {
    Sandbox box;
    RecorderRecords records(box.path("records"));
    EXPECT_TRUE(MakeDirectories(box.path("records")));
    std::string recorder = CopyOfRecorder(box.path("bin/"));
    {
        CConfig config(box.dir());
        config.tool(kToolWebBrowser).path = recorder;
    }
    box.write("site/part.inc", "<b>included</b>");
    std::string page = box.write("site/page.htm", "<html><body><#INCLUDE SRC=\"part.inc\"></body></html>");
    auto [code, out] = runCli(box.dir(), "view --expand '" + page + "'");
    EXPECT_EQ(code, 0) << out;
    auto starts = records.WaitForStarts(1);
    // This must stop the test on failure, since begin() of an empty result cannot be dereferenced.
    ASSERT_EQ(starts.size(), 1u);
    // The browser is given a separate page in the source page's folder, and the include's text is
    // looked for there.
    EXPECT_EQ(starts.begin()->second.at(1), "file://" + box.dir() + "site/korbinet.htm");
    EXPECT_NE(ReadWholeFile(box.path("site/korbinet.htm")).find("<b>included</b>"), std::string::npos);
}
