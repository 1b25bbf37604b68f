#include "publish/source_reading.h"

#include "base/bfile.h"
#include "base/content_digest.h"
#include "publish/transfer_mode.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <utime.h>

using namespace sl;
using namespace sl::test;

namespace {

// A page of `size` bytes of text with `insert` placed at `at`.
std::string pageWith(std::size_t size, std::size_t at, const std::string& insert) {
    std::string page(size, 'x');
    for (std::size_t i = 79; i < size; i += 80) page[i] = '\n';
    page.replace(at, insert.size(), insert);
    return page;
}

}  // namespace

// One reading gives what the separate readings would: the digest, the
// transfer mode and whether a macro tag may be there, "<#" found also where
// it straddles two read blocks.
TEST(SourceReading, OneReadingAgreesWithTheSeparateOnes) {
    Sandbox box;
    const std::size_t block = kBFileBufferSize;
    struct Case {
        const char* what;
        std::string bytes;
        bool macro;
    } cases[] = {
        {"empty", "", false},
        {"plain page", "<html><p>no tags of ours</p></html>\r\n", false},
        {"a date", "<p>Updated <#DATE></p>", true},
        {"an include", "<#INCLUDE \"nav.htm\">", true},
        {"a hash after a space", "< #DATE> <p>#1</p>", false},
        {"a pair across the blocks", pageWith(2 * block, block - 1, "<#TIME>"), true},
        {"a pair in the second block", pageWith(2 * block + 5, block + 100, "<#DATE2>"), true},
        {"a less-than ending the first block", pageWith(2 * block, block - 1, "<p"), false},
        {"a picture", std::string("GIF89a\0\x01<#\xff", 11), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = box.write("f", c.bytes);
        const SourceReading r = ReadSource(path);
        ASSERT_TRUE(r.read);
        std::uint64_t digest = 0;
        ASSERT_TRUE(DigestOfFile(path, digest));
        EXPECT_EQ(r.digest, digest);
        EXPECT_EQ(r.size, static_cast<long long>(c.bytes.size()));
        EXPECT_EQ(r.allText ? 1 : 0, TransferModeOfFile(path));
        EXPECT_EQ(r.mayHoldMacroTag, c.macro);
        EXPECT_EQ(MayHoldMacroTag(path), c.macro);
        EXPECT_EQ(NeedsExpansion(r), c.macro);
        // A small file is kept whole: its bytes are what goes to the server.
        EXPECT_TRUE(r.bytesKept);
        EXPECT_EQ(r.bytes, c.bytes);
    }
}

// The bytes are kept up to the limit and no further (a larger file goes
// from the disk); the time is the file's as it was read, the one the
// record takes, so a change made while the file is on its way shows later.
TEST(SourceReading, SmallFilesAreKeptAndTheTimeIsTheFilesAsRead) {
    Sandbox box;
    struct Case {
        const char* what;
        long long size;
        bool kept;
    } cases[] = {
        {"at the limit", kKeptSourceBytes, true},
        {"one byte over", kKeptSourceBytes + 1, false},
        {"a large picture", 3 * kKeptSourceBytes + 17, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes(static_cast<std::size_t>(c.size), 'a');
        bytes[static_cast<std::size_t>(c.size) - 1] = '\x01';
        const std::string path = box.write("big.bin", bytes);
        const utimbuf stamp{1700000000, 1700000000};
        ASSERT_EQ(::utime(path.c_str(), &stamp), 0);
        const SourceReading r = ReadSource(path);
        ASSERT_TRUE(r.read);
        EXPECT_EQ(r.size, c.size);
        EXPECT_FALSE(r.allText);
        EXPECT_EQ(r.bytesKept, c.kept);
        EXPECT_EQ(r.bytes.size(), c.kept ? bytes.size() : 0U);
        std::uint64_t digest = 0;
        ASSERT_TRUE(DigestOfFile(path, digest));
        EXPECT_EQ(r.digest, digest);
        EXPECT_EQ(r.time, 1700000000);
    }
}

// A file that cannot be read is not taken for one without macro tags: it
// goes the long way, where its problem is reported.
TEST(SourceReading, AnUnreadableFileNeedsTheFullReading) {
    Sandbox box;
    const SourceReading r = ReadSource(box.path("missing.htm"));
    EXPECT_FALSE(r.read);
    EXPECT_TRUE(NeedsExpansion(r));
    EXPECT_TRUE(MayHoldMacroTag(box.path("missing.htm")));
}

// Many pages are looked into side by side; each answer stays with its page.
TEST(SourceReading, PagesLookedIntoTogetherKeepTheirOwnAnswers) {
    Sandbox box;
    std::vector<FileToLookInto> files;
    std::vector<char> want;
    for (int i = 0; i < 300; ++i) {
        const bool tag = i % 7 == 3;
        const std::string body = tag ? "<p>" + std::to_string(i) + "</p><#DATE>" : "<p>" + std::to_string(i) + "</p>";
        const std::string path = box.write("sec" + std::to_string(i % 5) + "/p" + std::to_string(i) + ".html", body);
        files.push_back({path, static_cast<long long>(body.size())});
        want.push_back(tag ? 1 : 0);
    }
    files.push_back({box.path("missing.html"), -1});  // cannot be read: looked into in full later
    want.push_back(1);
    EXPECT_EQ(MayHoldMacroTags(files), want);
    EXPECT_TRUE(MayHoldMacroTags({}).empty());
}
