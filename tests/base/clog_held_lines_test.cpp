// Detail lines held for the next wait: none is lost, none changes place.
#include "base/clog.h"
#include "support/fake_ui.h"
#include "support/sandbox.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>

using namespace sl;
using sl::test::FakeUi;
using sl::test::ReadWholeFile;
using sl::test::Sandbox;

namespace {
struct HeldLines : ::testing::Test {
    Sandbox box;
    FakeUi ui;
    std::unique_ptr<CLog> log;
    void SetUp() override {
        log = std::make_unique<CLog>(kProductName, box.path("korbinet.log"));
        log->SetUi(&ui);
        InstallLog(log.get());
    }
    void TearDown() override { InstallLog(nullptr); }
    std::string contents() { return ReadWholeFile(box.path("korbinet.log")); }
    // The messages of the file, without their prefixes, joined by "|".
    std::string messages() {
        std::string out;
        const std::string text = contents();
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            if (!out.empty()) out += '|';
            out += text.substr(at + 21, end - at - 21);
            at = end + 2;
        }
        return out;
    }
};
}  // namespace

TEST_F(HeldLines, DetailLinesWaitForTheNextWaitOrLineAndKeepTheirPlace) {
    {
        const DetailLinesUntilWait held;
        Log().Report(kLogDetail, "SEND \"PORT 1\"");
        Log().Report(kLogDetail, "Waiting for connection");
        EXPECT_EQ(contents(), "");
        Log().WriteHeldLines();  // what a network wait does first
        EXPECT_EQ(messages(), "SEND \"PORT 1\"|Waiting for connection");

        Log().Report(kLogDetail, "Sending file");
        Log().Report(kLogStatus, "Sending files");  // any other class goes at once, after the held ones
        EXPECT_EQ(messages(), "SEND \"PORT 1\"|Waiting for connection|Sending file|Sending files");

        Log().Report(kLogDetail, "before the box");
        Log().Report(kLogError | kLogBox, "FTP PORT command failed");
        ASSERT_EQ(ui.messages.size(), 1U);
        EXPECT_EQ(messages(),
                  "SEND \"PORT 1\"|Waiting for connection|Sending file|Sending files|before the box|"
                  "FTP PORT command failed");
        Log().Report(kLogDetail, "at the end");
    }
    EXPECT_EQ(messages().substr(messages().rfind('|') + 1), "at the end");
    // Without a guard every line goes at once.
    Log().Report(kLogDetail, "alone");
    EXPECT_EQ(messages().substr(messages().rfind('|') + 1), "alone");
}

TEST_F(HeldLines, MoreLinesThanTheBufferHoldsAreWrittenInTurn) {
    const std::string filler(200, 'x');
    {
        const DetailLinesUntilWait held;
        for (int i = 0; i < 400; ++i) Log().Report(kLogDetail, "%03d %s", i, filler.c_str());
        // Some went while the rest waits; all of them went in order once the guard ends.
        const std::string partial = contents();
        EXPECT_GT(partial.size(), 0U);
        EXPECT_LT(partial.size(), 400U * 225U);
    }
    const std::string text = contents();
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 400);
    for (int i = 0; i < 400; ++i) {
        char head[8];
        std::snprintf(head, sizeof head, "%03d ", i);
        EXPECT_EQ(text.substr(static_cast<std::size_t>(i) * 227 + 21, 4), head) << i;
    }
}

TEST_F(HeldLines, AProgramThatCrashesWritesTheLinesItHeld) {
    // The dying child writes into this test's sandbox, so it is forked from here, not started anew.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string path = box.path("korbinet.log");
    const auto crashWith = [&](void (*crash)()) {
        CLog dying(kProductName, path);
        InstallLog(&dying);
        const DetailLinesUntilWait held;
        Log().Report(kLogDetail, "RECV \"226 Transfer complete.\"");
        Log().Report(kLogDetail, "Processing file \"b.htm\"");
        crash();
    };
    // An abort, and a fault (left to whoever handles it: the default, or a sanitizer).
    EXPECT_EXIT(crashWith([] { std::abort(); }), ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EQ(messages(), "RECV \"226 Transfer complete.\"|Processing file \"b.htm\"");
    EXPECT_EXIT(
        crashWith([] {
            // A page that may not be touched: a real fault, which no sanitizer reports as a
            // fault of its own (as it would a write through a null pointer) before it happens.
            void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (page == MAP_FAILED) std::_Exit(3);
            *static_cast<volatile int*>(page) = 1;
        }),
        [](int status) { return WIFSIGNALED(status); }, "");
    EXPECT_EQ(messages(), "RECV \"226 Transfer complete.\"|Processing file \"b.htm\"");
}
