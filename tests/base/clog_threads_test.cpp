// The log reported from several threads at once: each line whole, every
// problem kept, and the message boxes shown only on the thread that made
// the log, when it asks for them.
#include "base/clog.h"
#include "support/fake_ui.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace sl;
using sl::test::FakeUi;
using sl::test::ReadWholeFile;
using sl::test::Sandbox;

TEST(LogThreads, LinesFromManyThreadsStayWhole) {
    Sandbox box;
    CLog log(kProductName, box.path("korbinet.log"));
    constexpr int kThreads = 8, kLines = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&log, t] {
            // Long lines, so that a line written in pieces would show.
            const std::string filler(300, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i)
                log.Report(i % 2 ? kLogDetail : kLogWarning, "%d %d %s", t, i, filler.c_str());
        });
    for (std::thread& t : threads) t.join();
    const std::string all = ReadWholeFile(box.path("korbinet.log"));
    const std::regex whole(R"(^[28] \d\d-\d\d-\d\d [ \d]\d:\d\d:\d\d[ap] (\d) (\d+) ([a-h])\3{299}\r$)");
    std::set<std::string> seen;
    std::size_t lines = 0;
    for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1, ++lines) {
        const std::string line = all.substr(at, end - at);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, whole)) << line.substr(0, 80);
        EXPECT_EQ(m[3].str()[0], static_cast<char>('a' + std::stoi(m[1].str())));
        EXPECT_TRUE(seen.insert(m[1].str() + "/" + m[2].str()).second);
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(kThreads * kLines));
    EXPECT_EQ(log.problems().size(), static_cast<std::size_t>(kThreads * kLines / 2));
}

TEST(LogThreads, ABoxFromAnotherThreadWaitsForItsOwner) {
    Sandbox box;
    FakeUi ui;
    CLog log(kProductName, box.path("korbinet.log"));
    log.SetUi(&ui);
    std::thread other([&log] {
        log.Report(kLogError | kLogBox, "from the sender");
        log.ShowHeldBoxes();  // not the owner: shows nothing
    });
    other.join();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_NE(ReadWholeFile(box.path("korbinet.log")).find("from the sender"), std::string::npos);
    log.Report(kLogWarning | kLogBox, "from the owner");
    ASSERT_EQ(ui.messages.size(), 1u);
    log.ShowHeldBoxes();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "from the sender");
    EXPECT_EQ(ui.messages[1].icon, MessageIcon::Stop);
    log.ShowHeldBoxes();
    EXPECT_EQ(ui.messages.size(), 2u);  // shown once
}
