// Choosing tools, handing files to programs and the web browser.
#include "app/tools.h"
#include "platform/process_list.h"
#include "tool_fixture.h"

#include <gtest/gtest.h>

using namespace sl;
using namespace sl::test;

// $FILE is replaced in any case, but only where it is a whole word: "--open=$FILE" stays as
// written. An empty template means the file alone, while "-a -b" does not get the file added.
// JoinWords puts one blank between words and no quotes, so its text no longer shows that the path
// was one word.
TEST(ToolArguments, TemplatesSplitIntoWordsWithTheFileAsOneWord) {
    const std::string file = "/my site/a page.htm";
    struct Case {
        const char* templ;
        std::vector<std::string> words;
        const char* joined;
    } cases[] = {
        {"$FILE", {file}, "/my site/a page.htm"},
        {"", {file}, "/my site/a page.htm"},
        {"-new  $file   -x", {"-new", file, "-x"}, "-new /my site/a page.htm -x"},
        {"--open=$FILE $FILE", {"--open=$FILE", file}, "--open=$FILE /my site/a page.htm"},
        {"-a -b", {"-a", "-b"}, "-a -b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToolArguments(c.templ, file), c.words) << c.templ;
        EXPECT_EQ(JoinWords(ToolArguments(c.templ, file)), c.joined) << c.templ;
    }
}

TEST(BrowserUrl, LocalPathsBecomeFileUrlsAndUrlsPassUnchanged) {
    struct Case {
        const char* in;
        const char* url;
    } cases[] = {
        {"/home/a/site/index.htm", "file:///home/a/site/index.htm"},
        {"/home/a/my site/#1.htm", "file:///home/a/my%20site/%231.htm"},
        {"/home/a/Site/./Pics/../Index.HTM", "file:///home/a/Site/Index.HTM"},  // normalised, case kept
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"news:comp.lang", "news:comp.lang"},
        {"http://127.0.0.1/x?y=1", "http://127.0.0.1/x?y=1"},
        {"file:///already/a/url.htm#top", "file:///already/a/url.htm#top"},
    };
    for (const Case& c : cases) EXPECT_EQ(BrowserUrl(c.in), c.url) << c.in;
}

using Tools = ToolFixture;

TEST_F(Tools, DefaultForListsChooseTheFirstToolIgnoringCase) {
    // The blank before .JPG and its capitals must not keep ".Jpg" from matching. The .htm and .map
    // rows are answered without a list being set here.
    tool(kToolGraphicsEditor).defaultFor = ".gif, .JPG,.png";
    struct Case {
        const char* ext;
        std::optional<int> tool;
    } cases[] = {{".htm", kToolHtmlEditor},
                 {".HTML", kToolHtmlEditor},
                 {".Jpg", kToolGraphicsEditor},
                 {".png", kToolGraphicsEditor},
                 {".map", kToolMapEditor},
                 {".xyz", std::nullopt},
                 {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(DefaultToolFor(*config, c.ext), c.tool) << c.ext;
}

TEST_F(Tools, EditFileSendsTheFileToTheDefaultTool) {
    useRecorderFor(kToolHtmlEditor);
    std::string page = box.write("my site/index.htm", "<html></html>");
    EXPECT_TRUE(tools->EditFile(page));
    // The page's directory has a blank in its name, and the path must still arrive as a single
    // argument.
    EXPECT_EQ(started(1), (std::vector<std::vector<std::string>>{{page}}));
    EXPECT_TRUE(logged("Edit File: Sending " + page + " to " + recorder));
    EXPECT_FALSE(ui.waitCursor.empty());
}

TEST_F(Tools, EditFileOfAMapGoesToTheBuiltInMapEditor) {
    EXPECT_TRUE(tools->EditFile("/site/nav.MAP"));
    // The entry without "on top" shows that EditFile passes top as false; RunTool passes true for
    // the same editor.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"map editor /site/nav.MAP"}));
}

TEST_F(Tools, EditFileWithoutAnyToolReportsTheExtensionAndOpensThePreferences) {
    // No desktop default either: an empty XDG world.
    setenv("XDG_DATA_DIRS", box.path("none").c_str(), 1);
    setenv("XDG_DATA_HOME", box.path("none").c_str(), 1);
    setenv("XDG_CONFIG_HOME", box.path("none").c_str(), 1);
    // The length is given because the first byte is zero: without it the string would end there
    // and the file would be empty.
    std::string blob = box.write("data.qqq", std::string("\x00\x01\xfe", 3));
    EXPECT_FALSE(tools->EditFile(blob));
    // The environment belongs to the whole test program, so the variables are removed before the
    // first ASSERT, which could leave the test early and pass them on to later tests.
    unsetenv("XDG_DATA_DIRS");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "You have not specified a tool to use for files with this extension: .qqq");
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"preferences"}));
    // 0 means no such process. The recorder is this test's own copy, so a helper started by
    // another test is not found by this path.
    EXPECT_EQ(FindProcessByPath(recorder), 0);
}

TEST_F(Tools, RunToolPassesTheTemplateWordsAndKeepsAPathWithSpacesWhole) {
    useRecorderFor(kToolGraphicsEditor, "-edit $FILE --quiet");
    std::string picture = box.write("pictures/sun set.gif", "GIF89a");
    EXPECT_TRUE(tools->RunTool(kToolGraphicsEditor, picture));
    EXPECT_EQ(started(1), (std::vector<std::vector<std::string>>{{"-edit", picture, "--quiet"}}));
    EXPECT_TRUE(logged("Run Tool: Sending -edit " + picture + " --quiet to " + recorder));

    // The map editor needs no configured path, as it goes through the program's own windows. The
    // FTP session and the unknown number 99 are refused, and the single entry in calls shows that
    // neither reached a window.
    EXPECT_TRUE(tools->RunTool(kToolMapEditor, "/s/a.map"));
    EXPECT_FALSE(tools->RunTool(kToolFtpSession, "/s/a.map"));
    EXPECT_FALSE(tools->RunTool(99, "/s/a.map"));
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"map editor on top /s/a.map"}));
}

TEST_F(Tools, ARunningProgramIsHandedASecondFileAndANewCopyToolAlwaysStarts) {
    useRecorderFor(kToolHtmlEditor);
    std::string first = box.write("one.htm", "1"), second = box.write("two.htm", "2");
    ASSERT_TRUE(tools->EditFile(first));
    ASSERT_EQ(started(1).size(), 1u);
    // The lookup goes by the program's path and must find the copy started above, otherwise the
    // next step would not test a handover to a running program.
    ProgramWindows running = tools->FindProgramWindows(recorder);
    EXPECT_GT(running.pid, 0);
    // The running copy gets the second file through a start of the program.
    ASSERT_TRUE(tools->StartProgramOnFile(recorder, {second}, false));
    // The records count from the start of the test, so 2 means the first copy and the one that
    // brought the second file.
    auto both = started(2);
    ASSERT_EQ(both.size(), 2u);
    // The order of the records is not relied on, so the second file is searched for.
    EXPECT_NE(std::find(both.begin(), both.end(), std::vector<std::string>{second}), both.end());

    // With newCopy set, EditFile must start the program again although a copy is already running,
    // which makes a third record.
    tool(kToolHtmlEditor).newCopy = 1;
    ASSERT_TRUE(tools->EditFile(first));
    EXPECT_EQ(started(3).size(), 3u);
}

TEST_F(Tools, AProgramThatCannotStartIsReported) {
    // The path is set but leads nowhere, so this takes the failed start and not the way of a
    // missing tool, which would open the preferences.
    tool(kToolHtmlEditor).path = box.path("missing/editor");
    EXPECT_FALSE(tools->EditFile(box.write("a.htm", "")));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Unable to start \"" + box.path("missing/editor") + "\""), std::string::npos);
}

TEST_F(Tools, StartOrActivateStartsAProgramOnceWithoutAFile) {
    EXPECT_TRUE(tools->StartOrActivateProgram(recorder));
    // One start with an empty argument list: the outer braces hold a single empty vector.
    EXPECT_EQ(started(1), (std::vector<std::vector<std::string>>{{}}));
    // Running already (its windows cannot be seen here): no second copy.
    EXPECT_TRUE(tools->StartOrActivateProgram(recorder));
    EXPECT_EQ(records->Started().size(), 1u);
}

TEST_F(Tools, ViewInBrowserSendsTheUrlAndReportsIt) {
    useRecorderFor(kToolWebBrowser);
    std::string page = box.write("my site/index.htm", "<html></html>");
    ASSERT_TRUE(tools->ViewInBrowser(page, false));
    // box.dir() begins and ends with "/", so the URL gets its three slashes and "my%20site" can
    // follow directly.
    std::string url = "file://" + box.dir() + "my%20site/index.htm";
    EXPECT_EQ(started(1), (std::vector<std::vector<std::string>>{{url}}));
    EXPECT_TRUE(logged("View File: Sending " + page + " to " + recorder + " as " + url + " via drag/drop"));
    EXPECT_GT(ui.pumps, 0);

    // Ending the running copy makes the next request start a browser afresh. That request asks for
    // expansion, yet the mail address must arrive unchanged.
    records->EndAll();
    ASSERT_TRUE(tools->ViewInBrowser("mailto:webmaster@example.com", true));
    auto all = records->WaitForStarts(2);
    bool mailto = false;
    for (auto& [pid, argv] : all) mailto |= argv.size() == 2 && argv[1] == "mailto:webmaster@example.com";
    EXPECT_TRUE(mailto);
}

TEST_F(Tools, ViewWithExpansionShowsTheExpandedCopyOfAnHtmlPageOnly) {
    useRecorderFor(kToolWebBrowser);
    std::vector<std::pair<std::string, std::string>> expanded;
    // The expander reports success as 1 and failure as 0. It holds a reference to the local
    // vector, so it may be called only while this test body runs.
    tools->SetMacroExpander([&](const std::string& source, const std::string& target) {
        expanded.push_back({source, target});
        return WriteWholeFile(target, "expanded") ? 1 : 0;
    });
    std::string page = box.write("site/page.htm", "<#DATE>");
    std::string picture = box.write("site/sun.gif", "GIF89a");
    ASSERT_TRUE(tools->ViewInBrowser(page, true));
    ASSERT_TRUE(tools->ViewInBrowser(picture, true));
    // Both views asked for expansion, but only the page reached the expander; the picture is shown
    // from its own path.
    ASSERT_EQ(expanded.size(), 1u);
    // The expanded copy lies in the page's own directory, where relative links still lead to the
    // same places.
    EXPECT_EQ(expanded[0].second, box.path("site/korbinet.htm"));
    std::vector<std::string> urls;
    for (auto& argv : started(2)) urls.push_back(argv.at(0));
    // The two copies may record their starts in either order, so the URLs are sorted before
    // comparing.
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(
        urls,
        (std::vector<std::string>{"file://" + box.path("site/korbinet.htm"), "file://" + box.path("site/sun.gif")}));

    // A failed expansion shows nothing (the expander reported why).
    records->EndAll();
    tools->SetMacroExpander([](const std::string&, const std::string&) { return 0; });
    EXPECT_FALSE(tools->ViewInBrowser(page, true));
    // All earlier copies were ended above, so any process found here would come from the failed
    // view.
    EXPECT_EQ(FindProcessByPath(recorder), 0);
}

TEST_F(Tools, AMissingBrowserIsAskedForAndCancellingDropsTheRequest) {
    tool(kToolWebBrowser).path = "";
    // browserChosen is still empty, so the question counts as cancelled: the view returns false
    // with neither a message nor a log line.
    EXPECT_FALSE(tools->ViewInBrowser("/s/a.htm", false));
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"ask browser"}));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(logged("View File"));

    // The same question is now answered with the recorder, and the request goes on with the path
    // just stored in the configuration.
    windows.browserChosen = recorder;
    EXPECT_TRUE(tools->ShowHelpPage("project.htm#ftp"));
    // Help pages are taken from "help/" in the program directory, and "#ftp" stays an anchor,
    // where BrowserUrl would turn the "#" of a local path into %23.
    EXPECT_EQ(started(1), (std::vector<std::vector<std::string>>{{"file://" + box.dir() + "help/project.htm#ftp"}}));
    EXPECT_FALSE(tools->ShowHelpPage(""));
}
