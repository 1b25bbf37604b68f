// A damaged "siteloom.cfg" with the real siteloom-cli binary: a command that
// writes keeps the damaged file as "siteloom.cfg.bad" and says so; one that
// only reads leaves it exactly as it is.
#include "base/paths.h"
#include "support/cli_runner.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <string>

using sl::test::ReadWholeFile;
using sl::test::RunCli;
using sl::test::Sandbox;
using sl::test::WriteWholeFile;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Damage {
    const char* what;
    std::string (*apply)(const std::string& whole);
};

// Each entry breaks the file in its own way. The second puts a record of full length in front, 64
// key bytes, a length of 1 and "z", but its key has no closing zero; the explicit 2 keeps the zero
// byte of the length in the string. The third adds 70 zero bytes, enough for a 66-byte record
// head, so an empty key stands there and not just a short tail.
const Damage kDamages[] = {
    {"cut inside a record", [](const std::string& whole) { return whole.substr(0, whole.size() / 2 + 7); }},
    {"a key field without an end",
     [](const std::string& whole) { return std::string(64, 'x') + std::string("\x01\x00", 2) + "z" + whole; }},
    {"zero bytes in place of a key", [](const std::string& whole) { return whole + std::string(70, '\0'); }},
};

}  // namespace

TEST(DamagedConfigCli, KeptAsBadBeforeTheDefaultsAreWrittenAndLeftAloneByReaders) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        Sandbox box;
        // This run creates the whole configuration file that is then damaged.
        ASSERT_EQ(RunCli(box.dir(), "config set 010 0", box.dir()).status, 0);
        const std::string cfg = box.path("siteloom.cfg");
        const std::string damaged = damage.apply(ReadWholeFile(cfg));
        ASSERT_TRUE(WriteWholeFile(cfg, damaged));

        // The reader has to run before the writer, since the writer sets the damaged file aside
        // and puts a new one in its place.
        const auto read = RunCli(box.dir(), "config", box.dir());
        EXPECT_EQ(read.status, 0) << read.out;
        EXPECT_TRUE(has(read.out, "is damaged")) << read.out;
        // Compared with == inside EXPECT_TRUE so that a failure does not print two binary files.
        EXPECT_TRUE(ReadWholeFile(cfg) == damaged) << "a command that only reads changed the file";
        EXPECT_FALSE(sl::FileExists(cfg + ".bad"));

        const auto write = RunCli(box.dir(), "config set 010 0", box.dir());
        EXPECT_EQ(write.status, 0) << write.out;
        EXPECT_TRUE(has(write.out, cfg + ".bad")) << write.out;
        EXPECT_TRUE(ReadWholeFile(cfg + ".bad") == damaged);
        // The new file is whole again: the next reader finds nothing wrong.
        const auto after = RunCli(box.dir(), "config get 010", box.dir());
        EXPECT_EQ(after.status, 0) << after.out;
        EXPECT_FALSE(has(after.out, "damaged")) << after.out;
    }
}

TEST(DamagedConfigCli, AWholeConfigurationIsNeitherReportedNorSetAside) {
    Sandbox box;
    ASSERT_EQ(RunCli(box.dir(), "config set 010 0", box.dir()).status, 0);
    // The second command reads back what the first one wrote, so a writer whose own output counts
    // as damaged would be caught here.
    const auto again = RunCli(box.dir(), "config set 010 0", box.dir());
    EXPECT_EQ(again.status, 0);
    EXPECT_FALSE(has(again.out, "damaged")) << again.out;
    EXPECT_FALSE(sl::FileExists(box.path("siteloom.cfg.bad")));
}
