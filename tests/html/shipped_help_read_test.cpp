// The help pages are also the sample site: the program's own reader must
// read every one of them without an error or a warning.
#include "base/clog.h"
#include "html/chtmldoc.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <filesystem>

using namespace sl;

TEST(ShippedHelp, EveryPageReadsWithoutErrorOrWarning) {
    test::Sandbox box;
    CLog log(kProductName, box.path("korbinet.log"));
    // The reader reports through the installed log, so this has to happen before the first page is
    // read.
    InstallLog(&log);
    int pages = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(SITELOOM_SOURCE_DIR) + "/data/help")) {
        std::string path = e.path().string();
        if (e.path().extension() != ".htm") continue;
        ++pages;
        CHtmlDoc doc(path);
        EXPECT_TRUE(doc.IsOk()) << path;
        EXPECT_FALSE(doc.HasUnrecognisedTags()) << path;
        EXPECT_FALSE(doc.TextBeforeFirstTag()) << path;
        EXPECT_NE(doc.Title(), "(Untitled)") << path;
    }
    // The log object is local, so it is uninstalled before it goes out of scope and before its
    // file is checked.
    InstallLog(nullptr);
    // Without a lower limit the test would pass on an empty directory, having read nothing.
    EXPECT_GE(pages, 11);
    std::string text = test::ReadWholeFile(box.path("korbinet.log"));
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // The first character of a log line is its level: 1 is an error and 2 a warning. The last
        // line is checked even if no LF follows it.
        EXPECT_FALSE(!line.empty() && (line[0] == '1' || line[0] == '2')) << line;
        if (end == std::string::npos) break;
        at = end + 1;
    }
}
