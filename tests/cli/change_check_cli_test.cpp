// The change check asks the upload record which entries need publishing,
// and a refresh that reads a changed page again keeps that mark.
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <utime.h>

using namespace sl::test;

namespace {
// Searching on from one character past each hit still counts every mark once, as the word cannot
// overlap itself.
int countMarked(const std::string& info) {
    int n = 0;
    for (std::size_t at = info.find("needs-publishing"); at != std::string::npos;
         at = info.find("needs-publishing", at + 1))
        ++n;
    return n;
}
}  // namespace

TEST(CliChangeCheck, OnlyPagesChangedSinceTheRecordNeedPublishing) {
    Sandbox home;
    std::filesystem::copy(std::string(SITELOOM_BINARY_DIR) + "/help", home.path("help"));
    ASSERT_EQ(RunCli(home.dir(), "sample").status, 0);
    const std::string project = "'" + home.path("sample/sample.prj") + "'";

    ASSERT_EQ(RunCli(home.dir(), "refresh " + project).status, 0);
    EXPECT_GT(countMarked(RunCli(home.dir(), "info " + project).out), 10);  // nothing sent yet

    ASSERT_EQ(RunCli(home.dir(), "record-all " + project).status, 0);
    // A refresh after everything is recorded must leave the marks gone, or the single mark counted
    // further down would prove nothing.
    ASSERT_EQ(RunCli(home.dir(), "refresh " + project).status, 0);
    EXPECT_EQ(countMarked(RunCli(home.dir(), "info " + project).out), 0);

    const std::string page = home.path("sample/maphelp.htm");
    // Only the times change, not the content. utime works in whole seconds, so a jump of 100 keeps
    // the new time different from the earlier one even when the whole test takes less than a
    // second.
    struct utimbuf later = {time(nullptr) + 100, time(nullptr) + 100};
    ASSERT_EQ(utime(page.c_str(), &later), 0);
    CliResult refresh = RunCli(home.dir(), "refresh " + project);
    EXPECT_NE(refresh.out.find("read again"), std::string::npos) << refresh.out;
    std::string info = RunCli(home.dir(), "info " + project).out;
    // Reading the page again must neither clear its mark nor set one on another page.
    EXPECT_EQ(countMarked(info), 1) << info;
    EXPECT_NE(info.find("maphelp.htm \""), std::string::npos);
}
