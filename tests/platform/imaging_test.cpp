// The image readers against real files made by ImageMagick, with
// ImageMagick's own decoding of each file as the reference.
#include "base/paths.h"
#include "platform/imaging.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace sl;

namespace {

std::string fixture(const std::string& name) { return std::string(SITELOOM_FIXTURES) + "/images/" + name; }

// Top-down RGB of the file as ImageMagick decodes it, transparency over white.
std::vector<std::uint8_t> referencePixels(const std::string& path) {
    // "rgb:-" writes bare bytes to the pipe, three per pixel with no header, so the size of the
    // result is the one sign of success. Messages are discarded, and a failed convert gives too
    // few bytes, which the caller catches by comparing sizes. The single quotes let the path hold
    // blanks but not a quote.
    std::string cmd = "convert '" + path + "' -background white -alpha remove -alpha off -depth 8 rgb:- 2>/dev/null";
    std::vector<std::uint8_t> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.insert(out.end(), buf, buf + n);
    pclose(p);
    return out;
}

// Looks the index up in the bitmap's own colour table. Row 0 is the top row, as in the reference,
// so x and y mean the same in both.
Rgb pixel(const Dib& d, int x, int y) { return d.colours[d.IndexAt(x, y)]; }

// Largest difference between 6 x 6 block averages of the decoded picture and the reference.
int blockError(const Dib& d, const std::vector<std::uint8_t>& ref) {
    int worst = 0;
    const int w = d.width(), h = d.height();
    // Blocks that would stick out over the right or bottom edge are left out: in a 60 x 40 picture
    // the six rows of blocks cover 36 pixel rows, and the last 4 are not compared. Reducing a
    // picture to 256 colours changes single pixels, but the average over a small area should stay
    // close to the original.
    for (int by = 0; by + 6 <= h; by += 6)
        for (int bx = 0; bx + 6 <= w; bx += 6)
            for (int c = 0; c < 3; ++c) {
                // Sums for one colour channel over 36 pixels, at most 36 * 255 = 9180.
                long a = 0, b = 0;
                for (int y = by; y < by + 6; ++y)
                    for (int x = bx; x < bx + 6; ++x) {
                        Rgb p = pixel(d, x, y);
                        a += c == 0 ? p.r : c == 1 ? p.g : p.b;
                        b += ref[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                  static_cast<std::size_t>(x)) *
                                     3 +
                                 static_cast<std::size_t>(c)];
                    }
                // The division drops the fraction: sums that differ by 539 give 14 and still pass
                // a limit of 14, while 540 gives 15. The worst block in any channel counts, so a
                // good average over the whole picture cannot hide a bad spot.
                worst = std::max(worst, static_cast<int>(std::labs(a - b) / 36));
            }
    return worst;
}

// The strict comparison, for pictures whose colours should come through unreduced. The reference
// must hold width * height * 3 bytes, since the index is not checked: in a picture 60 wide, x = 2,
// y = 1 starts at byte (60 + 2) * 3 = 186.
int pixelError(const Dib& d, const std::vector<std::uint8_t>& ref) {
    int worst = 0;
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x) {
            Rgb p = pixel(d, x, y);
            const std::uint8_t* q =
                &ref[(static_cast<std::size_t>(y) * static_cast<std::size_t>(d.width()) + static_cast<std::size_t>(x)) *
                     3];
            worst = std::max({worst, std::abs(p.r - q[0]), std::abs(p.g - q[1]), std::abs(p.b - q[2])});
        }
    return worst;
}

struct Case {
    const char* file;
    ImageFormat format;
    // The depth as the file states it, read before decoding. It can differ from dibBits below.
    int width, height, bits;
    bool interlaced;
    int dibBits;  // the loaded bitmap's depth
    int pixelLimit;  // largest per-pixel difference from the reference (-1: not compared)
    int blockLimit;  // largest 6 x 6 block-average difference
};

// Files of more than 8 bits per pixel all load as 8-bit bitmaps and are compared by blocks alone.
// Depths the bitmap does not offer go up to the next one: 2 becomes 4, and 5 and 6 become 8.
// Pictures with a palette must match exactly, with both limits 0; the grey JPEG is allowed 3.
const Case kCases[] = {
    {"rgb24_300x150.jpg", ImageFormat::Jpeg, 300, 150, 24, false, 8, -1, 14},
    {"grey8_60x40.jpg", ImageFormat::Jpeg, 60, 40, 8, false, 8, 3, 3},
    {"progressive_150x300.jpg", ImageFormat::Jpeg, 150, 300, 24, true, 8, -1, 14},
    {"cmyk_60x40.jpg", ImageFormat::Jpeg, 60, 40, 32, false, 8, -1, 16},
    {"pal8_300x150.gif", ImageFormat::Gif, 300, 150, 6, false, 8, 0, 0},
    {"interlaced_150x300.gif", ImageFormat::Gif, 150, 300, 5, true, 8, 0, 0},
    {"bw1_60x40.gif", ImageFormat::Gif, 60, 40, 1, false, 1, 0, 0},
    {"pal8_300x150.png", ImageFormat::Png, 300, 150, 8, false, 8, 0, 0},
    {"pal2_60x40.png", ImageFormat::Png, 60, 40, 2, false, 4, 0, 0},
    {"grey8_60x40.png", ImageFormat::Png, 60, 40, 8, false, 8, 0, 0},
    {"rgb24_60x40.png", ImageFormat::Png, 60, 40, 24, false, 8, -1, 14},
    {"rgba32_60x40.png", ImageFormat::Png, 60, 40, 32, false, 8, -1, 14},
    {"rgb48_60x40.png", ImageFormat::Png, 60, 40, 48, false, 8, -1, 14},
    {"adam7_150x300.png", ImageFormat::Png, 150, 300, 24, true, 8, -1, 14},
    {"bw1_60x40.bmp", ImageFormat::Bmp, 60, 40, 1, false, 1, 0, 0},
    {"pal4_60x40.bmp", ImageFormat::Bmp, 60, 40, 4, false, 4, 0, 0},
    {"pal8_300x150.bmp", ImageFormat::Bmp, 300, 150, 8, false, 8, 0, 0},
    {"rle8_300x150.bmp", ImageFormat::Bmp, 300, 150, 8, false, 8, 0, 0},
    {"rgb16_60x40.bmp", ImageFormat::Bmp, 60, 40, 16, false, 8, -1, 14},
    {"rgb24_60x40.bmp", ImageFormat::Bmp, 60, 40, 24, false, 8, -1, 14},
    {"rgb32_60x40.bmp", ImageFormat::Bmp, 60, 40, 32, false, 8, -1, 14},
};

}  // namespace

TEST(Imaging, InformationAndDecodingMatchTheReference) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        const std::string path = fixture(c.file);
        ImageInfo info;
        // Information is read from the file alone first, and checked before DecodeImage below
        // fills the same structure again with other values, such as a depth of 8 for a 24-bit
        // file.
        ASSERT_TRUE(ReadImageInfoFile(path, info));
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.bitsPerPixel, c.bits);
        EXPECT_EQ(info.interlaced(), c.interlaced);
        EXPECT_EQ(info.sizeValue, static_cast<std::uint32_t>(FileSize(path)));

        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(path, bytes));
        Dib dib;
        ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), info, dib));
        ASSERT_TRUE(dib.Valid());
        EXPECT_EQ(dib.width(), c.width);
        EXPECT_EQ(dib.height(), c.height);
        EXPECT_EQ(dib.header.bitCount, c.dibBits);
        if (c.bits > 8) {
            EXPECT_EQ(info.bitsPerPixel, 8);  // reduced once, at load
            // All reduced pictures share the one fixed palette instead of getting a table of their
            // own.
            EXPECT_TRUE(std::equal(dib.colours.begin(), dib.colours.end(), FixedPalette().begin()));
        }
        const auto ref = referencePixels(path);
        // Both error functions index the reference without a range check, so this has to stop the
        // test when convert is absent or fails and the result is empty or short.
        ASSERT_EQ(ref.size(), static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) * 3);
        if (c.pixelLimit >= 0) {
            EXPECT_LE(pixelError(dib, ref), c.pixelLimit);
        }
        EXPECT_LE(blockError(dib, ref), c.blockLimit);
    }
}

TEST(Imaging, ReducedScaleJpegKeepsTheFileSizeInItsInformation) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(fixture("rgb24_300x150.jpg"), bytes));
    ImageInfo info;
    Dib dib;
    // The last argument is the box the picture is meant to fit, and the decoder may pick a smaller
    // scale as long as the width stays at or above twice that. For 300 and a box of 30 the floor
    // is 60: a quarter gives 75 and would do, an eighth gives about 38 and would not.
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), info, dib, 30));
    EXPECT_EQ(info.width, 300);
    EXPECT_LT(dib.width(), 300);  // decoded smaller ...
    EXPECT_GE(dib.width(), 60);  // ... but never below twice the box
    // Twice 200 is 400, more than the picture has, so it is decoded at full size.
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), info, dib, 200));
    EXPECT_EQ(dib.width(), 300);
}

// Hand-made BMPs for the layouts ImageMagick does not write: top-down rows,
// RLE4 with a delta, the OS/2 core header.
namespace {

void put16(std::vector<std::uint8_t>& v, int x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}
// Lowest byte first. A negative number comes out in two's complement, so a height of -2 is written
// as FE FF FF FF.
void put32(std::vector<std::uint8_t>& v, long x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}

// Puts a BMP together without checking anything, which lets the tests ask for impossible sizes and
// depths. The caller supplies the pixel rows in stored order and already padded to a multiple of 4
// bytes; the 4 pixel wide 8-bit rows used here need no padding.
std::vector<std::uint8_t> bmp(int width, int height, int bits, int compression, const std::vector<Rgb>& table,
                              const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> v = {'B', 'M'};
    // Start of the pixels: 14 bytes of file header, 40 of information header and 4 per colour. A
    // table of four colours gives 70.
    const long offset = 14 + 40 + static_cast<long>(table.size()) * 4;
    put32(v, offset + static_cast<long>(pixels.size()));
    put32(v, 0);
    put32(v, offset);
    put32(v, 40);
    put32(v, width);
    put32(v, height);
    put16(v, 1);
    put16(v, bits);
    put32(v, compression);
    put32(v, static_cast<long>(pixels.size()));
    put32(v, 0), put32(v, 0), put32(v, static_cast<long>(table.size())), put32(v, 0);
    // The file stores blue, green, red and a zero byte, the reverse of the order in Rgb.
    for (const Rgb& c : table) v.insert(v.end(), {c.b, c.g, c.r, 0});
    v.insert(v.end(), pixels.begin(), pixels.end());
    return v;
}

}  // namespace

TEST(Imaging, HandMadeBitmapLayouts) {
    const std::vector<Rgb> table = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    struct Layout {
        const char* what;
        std::vector<std::uint8_t> file;
        std::vector<int> expected;  // indices, top-down, 4 x 2
    };
    // The two 8-bit files hold the same pixel bytes and differ in the sign of the height: negative
    // puts the first stored row on top, positive puts it at the bottom, so the expected rows swap.
    // In the RLE4 data "4, 0x12" is four pixels alternating 1 and 2, "0, 0" ends the line, "2,
    // 0x33" is two pixels of 3, "0, 2, 2, 0" moves right by 2, and "0, 1" ends the picture. The
    // two pixels passed over read as index 0.
    const Layout layouts[] = {
        {"8-bit top-down", bmp(4, -2, 8, 0, table, {1, 2, 3, 0, 0, 3, 2, 1}), {1, 2, 3, 0, 0, 3, 2, 1}},
        {"8-bit bottom-up", bmp(4, 2, 8, 0, table, {1, 2, 3, 0, 0, 3, 2, 1}), {0, 3, 2, 1, 1, 2, 3, 0}},
        // RLE4: bottom row "1 2 1 2", then end of line, then "3 3" and a delta that skips the rest.
        {"RLE4", bmp(4, 2, 4, 2, table, {4, 0x12, 0, 0, 2, 0x33, 0, 2, 2, 0, 0, 1}), {3, 3, 0, 0, 1, 2, 1, 2}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        ImageInfo info;
        Dib dib;
        ASSERT_TRUE(DecodeImage(l.file.data(), l.file.size(), info, dib));
        std::vector<int> got;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) got.push_back(dib.IndexAt(x, y));
        EXPECT_EQ(got, l.expected);
        // Red must come back as red; a table read without swapping the bytes would give blue.
        EXPECT_EQ(dib.colours[1], (Rgb{255, 0, 0}));
    }
}

TEST(Imaging, DamagedAndForeignInputIsRefusedOrSurvived) {
    std::vector<std::uint8_t> good;
    ASSERT_TRUE(ReadFileBytes(fixture("pal8_300x150.png"), good));
    struct Bad {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The huge picture would need 60000 * 60000 * 3 = 10.8 thousand million bytes, more than 32
    // bits can count, while the file brings three. It has to be refused from its header.
    std::vector<Bad> bad = {
        {"text", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}},
        {"empty", {}},
        {"bmp header only", {'B', 'M', 0, 0, 0, 0}},
        {"huge bmp", bmp(60000, 60000, 24, 0, {}, {1, 2, 3})},
        {"bmp with 7 bits", bmp(2, 2, 7, 0, {}, {0, 0, 0, 0})},
    };
    // The cuts fall after the 8-byte signature, after the first chunk (8 + 25 = 33), and at two
    // later places. The fixture must be longer than 1000 bytes for the end iterator to be valid.
    for (std::size_t cut : {8u, 33u, 100u, 1000u}) {
        Bad b{"truncated png", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))};
        bad.push_back(b);
    }
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        ImageInfo info;
        Dib dib;
        EXPECT_FALSE(DecodeImage(b.bytes.data(), b.bytes.size(), info, dib));
    }
    // A BMP whose pixels stop half way still shows the rows it has.
    std::vector<std::uint8_t> half = bmp(4, 2, 8, 0, {{1, 2, 3}}, {0, 0, 0, 0});
    ImageInfo info;
    Dib dib;
    EXPECT_TRUE(DecodeImage(half.data(), half.size(), info, dib));
}

TEST(Imaging, FixedPaletteAndResampling) {
    const Palette& p = FixedPalette();
    // Every colour of the palette maps to itself.
    for (int i = 0; i < 256; ++i) {
        const Rgb& c = p[static_cast<std::size_t>(i)];
        // Compares colours and not indices, so a colour that stands in the palette twice may be
        // found at either place.
        EXPECT_EQ(p[NearestFixed(c.r, c.g, c.b)], c) << i;
    }
    EXPECT_EQ(DrawingPalette(true)[235], (Rgb{255, 255, 255}));
    EXPECT_EQ(DrawingPalette(true)[0], (Rgb{0, 0, 0}));

    // Averaging when shrinking: a black and white checkerboard halves to grey.
    Dib board = Dib::Make(8, 8, 8);
    // The indices from NearestFixed mean something only together with this same palette, so the
    // bitmap has to carry it.
    board.colours.assign(p.begin(), p.end());
    const std::uint8_t black = NearestFixed(0, 0, 0), white = NearestFixed(255, 255, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) board.SetIndex(x, y, ((x + y) & 1) ? white : black);
    Dib half;
    ASSERT_TRUE(ResampleDib(board, 4, 4, half));
    ASSERT_TRUE(half.Valid());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            Rgb c = half.colours[half.IndexAt(x, y)];
            // Each target pixel covers a 2 x 2 block of two black and two white pixels, whose
            // average is 127.5. The margin of 12 leaves room for the nearest grey that the palette
            // has. Picking one source pixel instead of averaging would give 0 or 255.
            EXPECT_NEAR(c.r, 128, 12);
            EXPECT_EQ(c.r, c.g);
        }
    // A 1-bit picture keeps its depth and its two colours.
    Dib bw = Dib::Make(16, 4, 1);
    bw.colours = {{0, 0, 0}, {255, 255, 255}};
    // Only the right half is set; the left half keeps the index Make gave it, which the check
    // below expects to be 0.
    for (int x = 8; x < 16; ++x)
        for (int y = 0; y < 4; ++y) bw.SetIndex(x, y, 1);
    Dib small;
    ASSERT_TRUE(ResampleDib(bw, 4, 1, small));
    EXPECT_EQ(small.header.bitCount, 1);
    EXPECT_EQ(small.IndexAt(0, 0), 0);
    // Shrinking 16 x 4 to 4 x 1 makes each target pixel cover 4 x 4 source pixels. Pixel 0 covers
    // columns 0 to 3, all black, and pixel 3 covers columns 12 to 15, all white, so neither
    // depends on how mixed areas are rounded.
    EXPECT_EQ(small.IndexAt(3, 0), 1);
}
