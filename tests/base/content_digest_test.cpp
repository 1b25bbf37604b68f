/*
 * Checks a 64-bit digest of content taken in one call, in pieces and from a file, and its text
 * form of 16 lower-case hex digits. The one-call DigestOf is pinned to fixed values first, and the
 * other ways are then compared with it.
 */
#include "base/content_digest.h"

#include "support/sandbox.h"

#include <gtest/gtest.h>

using namespace sl;

// Fixed values catch a change of the algorithm, which the tests that compare digests only with
// each other would let through.
TEST(ContentDigest, KnownValuesOfTheConstruction) {
    EXPECT_EQ(DigestOf(""), 0xEF46DB3751D8E999ULL);
    EXPECT_EQ(DigestOf("a"), 0xD24EC4F1A98C6E5BULL);
    EXPECT_EQ(DigestOf("abc"), 0x44BC2CF5AD770999ULL);
}

// Fed in pieces of any size the digest is the one of the whole, across the
// 32-byte stripes and the 8-, 4- and 1-byte tails.
TEST(ContentDigest, PiecesGiveTheDigestOfTheWhole) {
    std::string bytes;
    // 131 is odd, so the pattern repeats only after 256 bytes and neighbouring stripes differ. A
    // stripe lost or taken twice therefore shows.
    for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) & 0xff));
    for (std::size_t length : {0u, 3u, 4u, 8u, 31u, 32u, 33u, 63u, 64u, 100u, 1000u}) {
        const std::string_view whole(bytes.data(), length);
        const std::uint64_t expected = DigestOf(whole);
        for (std::size_t piece : {1u, 5u, 31u, 32u, 33u, 97u}) {
            SCOPED_TRACE(std::to_string(length) + "/" + std::to_string(piece));
            ContentDigest d;
            // substr shortens the last piece, and for length 0 Finish runs without any Add.
            for (std::size_t at = 0; at < length; at += piece) d.Add(whole.substr(at, piece));
            EXPECT_EQ(d.Finish(), expected);
        }
    }
}

TEST(ContentDigest, OneChangedByteChangesTheDigest) {
    std::string a(5000, 'x');
    std::string b = a;
    for (std::size_t at : {0u, 31u, 32u, 4095u, 4999u}) {
        // Restored at the end of each round, so the strings differ in one byte at a time.
        b[at] = 'y';
        EXPECT_NE(DigestOf(a), DigestOf(b)) << at;
        b[at] = 'x';
    }
    EXPECT_NE(DigestOf(a), DigestOf(a + "x"));  // the length counts
}

TEST(ContentDigest, FilesAndText) {
    test::Sandbox box;
    const std::string bytes(20000, '\x07');
    std::uint64_t d = 0;
    ASSERT_TRUE(DigestOfFile(box.write("f.bin", bytes), d));
    EXPECT_EQ(d, DigestOf(bytes));
    EXPECT_FALSE(DigestOfFile(box.path("missing"), d));

    std::uint64_t back = 0;
    EXPECT_EQ(DigestText(0x00ab00000000cd01ULL), "00ab00000000cd01");
    ASSERT_TRUE(ParseDigestText(DigestText(0xfedcba9876543210ULL), back));
    EXPECT_EQ(back, 0xfedcba9876543210ULL);
    // Wrong lengths, among them 15 and 17 digits, upper-case digits and a letter outside hex are
    // all refused.
    for (const char* bad : {"", "123", "00ab00000000cd0", "00ab00000000cd012", "00AB00000000CD01", "00ab00000000cd0g"})
        EXPECT_FALSE(ParseDigestText(bad, back)) << bad;
}
