// The BMP reader: core (OS/2) and Windows information headers of every
// version, 1, 4 and 8 bits with a colour table, 16, 24 and 32 bits with or
// without bit fields, RLE8 and RLE4 compression, bottom-up and top-down rows.
#include "platform/imaging.h"

namespace sl::imaging_detail {
namespace {

// Builds the value byte by byte, lowest first, so the pointer needs no alignment. The top byte is
// made unsigned before its shift, because shifting 0x80 or more by 24 would overflow an int. The
// caller must have checked that four bytes are there.
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Width and height are 64-bit so that negating the lowest 32-bit height cannot overflow. Once
// parseHeader has succeeded, height is never negative and topDown alone holds the row order.
struct BmpHeader {
    std::uint32_t bitsOffset = 0;
    std::uint32_t headerSize = 0;
    long long width = 0, height = 0;
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t coloursUsed = 0;
    // Counted from the start of the file, like bitsOffset, not from the information header.
    std::size_t paletteOffset = 0;
    int paletteEntrySize = 4;
    // Red, green and blue, in that order. A mask left at zero makes its channel read as 0.
    std::uint32_t masks[3] = {0, 0, 0};
};

// Reads and checks the headers for both InfoBmp and DecodeBmp, so the two accept the same headers.
// On false, h may be partly filled and must not be used.
bool parseHeader(const std::uint8_t* d, std::size_t n, BmpHeader& h) {
    // 14 bytes of file header and 12 of the smallest information header must be there before any
    // field is read.
    if (n < 14 + 12 || d[0] != 'B' || d[1] != 'M') return false;
    h.bitsOffset = u32(d + 10);
    h.headerSize = u32(d + 14);
    const std::uint8_t* ih = d + 14;
    if (h.headerSize == 12) {
        h.width = u16(ih + 4);
        h.height = static_cast<std::int16_t>(u16(ih + 6));
        h.bitCount = u16(ih + 10);
        h.paletteEntrySize = 3;
    } else if (h.headerSize >= 40 && h.headerSize <= 124 && n >= 14 + static_cast<std::size_t>(h.headerSize)) {
        h.width = static_cast<std::int32_t>(u32(ih + 4));
        h.height = static_cast<std::int32_t>(u32(ih + 8));
        h.bitCount = u16(ih + 14);
        h.compression = u32(ih + 16);
        h.coloursUsed = u32(ih + 32);
        // From 52 bytes on the masks lie inside the header, whose length has already been checked
        // against n. After a 40-byte header they lie outside it and need a length check of their
        // own.
        if (h.headerSize >= 52) {
            h.masks[0] = u32(ih + 40), h.masks[1] = u32(ih + 44), h.masks[2] = u32(ih + 48);
        } else if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
            // The masks follow a 40-byte header.
            if (n < 14 + 40 + 12) return false;
            h.masks[0] = u32(ih + 40), h.masks[1] = u32(ih + 44), h.masks[2] = u32(ih + 48);
        }
    } else {
        return false;
    }
    // A negative height marks rows stored from the top: -200 becomes topDown with a height of 200.
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }
    h.paletteOffset = 14 + h.headerSize;
    if (h.headerSize == 40 && (h.compression == kBitFields || h.compression == kAlphaBitFields))
        h.paletteOffset += h.compression == kBitFields ? 12 : 16;
    // Accepts only the pairs of depth and compression that the decoder has a branch for. RLE8 goes
    // with 8 bits alone and RLE4 with 4 bits alone, since decodeRle tells them apart by
    // compression and never looks at the depth.
    switch (h.bitCount) {
        case 1:
        case 4:
        case 8:
            if (h.compression != kRgb && !(h.compression == kRle8 && h.bitCount == 8) &&
                !(h.compression == kRle4 && h.bitCount == 4))
                return false;
            break;
        case 16:
        case 32:
            if (h.compression != kRgb && h.compression != kBitFields && h.compression != kAlphaBitFields) return false;
            break;
        case 24:
            if (h.compression != kRgb) return false;
            break;
        default: return false;
    }
    // decodeRle counts its rows from the bottom, so a top-down compressed picture has no path
    // through it.
    if (h.topDown && (h.compression == kRle4 || h.compression == kRle8)) return false;
    // Tested on the 64-bit values, before the callers narrow them to int.
    return PixelsAllowed(h.width, h.height);
}

// Position and width of a channel mask, for scaling its value to 0..255.
struct Channel {
    // shift is the place of the lowest set bit and bits the length of the run of ones from there:
    // 0x07e0 gives shift 5 and bits 6.
    int shift = 0, bits = 0;
    explicit Channel(std::uint32_t mask) {
        // With a zero mask the first loop below would never meet a set bit and would not end.
        if (!mask) return;
        while (!(mask & 1)) mask >>= 1, ++shift;
        while (mask & 1) mask >>= 1, ++bits;
    }
    // Fields of 8 bits or more keep their top eight bits, so 1023 in 10 bits becomes 255. Narrower
    // ones are stretched so that their maximum reaches 255: 16 in 5 bits becomes 16 * 255 / 31 =
    // 131. A full 32-bit mask is handled apart, because shifting 1u by 32 is undefined.
    std::uint8_t get(std::uint32_t v) const {
        if (!bits) return 0;
        std::uint32_t x = (v >> shift) & ((bits >= 32) ? 0xffffffffu : ((1u << bits) - 1));
        if (bits >= 8) return static_cast<std::uint8_t>(x >> (bits - 8));
        return static_cast<std::uint8_t>((x * 255u) / ((1u << bits) - 1));
    }
};

// Needs out.pixels filled with zeros at full size, because pixels the stream skips or never
// reaches are not written here and stay at index 0. It returns true even when the data stops
// early, which keeps the part already decoded.
bool decodeRle(const std::uint8_t* d, std::size_t n, const BmpHeader& h, Decoded& out) {
    const int w = static_cast<int>(h.width), height = static_cast<int>(h.height);
    const bool four = h.compression == kRle4;
    std::size_t p = h.bitsOffset;
    int x = 0, y = 0;  // y counts rows from the bottom
    // A pixel outside the picture is dropped but x still moves on, so an overlong run is used up
    // without spilling into the next row. The row is flipped here: y = 0 lands in the last row of
    // out.pixels.
    auto put = [&](std::uint8_t v) {
        if (x < w && y < height)
            out.pixels[static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(w) +
                       static_cast<std::size_t>(x)] = v;
        ++x;
    };
    while (p + 1 < n && y < height) {
        std::uint8_t count = d[p], value = d[p + 1];
        p += 2;
        if (count) {
            // In RLE4 the two halves of the value take turns, high half first: count 5 with value
            // 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? (value & 0x0f) : (value >> 4)) : value);
        } else if (value == 0) {
            // A zero count makes the second byte a command. 0 ends the row, 1 ends the picture, 2
            // moves the position and anything higher starts a run of literal pixels.
            x = 0, ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (p + 1 >= n) break;
            // The move goes right and up, and the pixels jumped over keep index 0.
            x += d[p], y += d[p + 1];
            p += 2;
        } else {
            // Literal pixels are padded to an even number of bytes. Five RLE4 pixels take 3 bytes
            // and p moves by 4; without the rounding the next pair would be read one byte off.
            const std::size_t bytes = four ? (value + 1u) / 2u : value;
            if (p + bytes > n) break;
            for (int i = 0; i < value; ++i)
                put(four ? ((i & 1) ? (d[p + i / 2] & 0x0f) : (d[p + i / 2] >> 4)) : d[p + i]);
            p += (bytes + 1) & ~std::size_t(1);
        }
    }
    return true;
}

}  // namespace

// Looks at the headers alone, so true says nothing about whether the pixel data is complete.
bool InfoBmp(const std::uint8_t* d, std::size_t n, ImageInfo& info) {
    BmpHeader h;
    if (!parseHeader(d, n, h)) return false;
    info.width = static_cast<int>(h.width);
    info.height = static_cast<int>(h.height);
    info.bitsPerPixel = h.bitCount;
    return true;
}

// Rows in out run from the top whatever the order in the file. Up to 8 bits each pixel is one
// palette index; above that it is three bytes in the order red, green, blue.
bool DecodeBmp(const std::uint8_t* d, std::size_t n, Decoded& out) {
    BmpHeader h;
    if (!parseHeader(d, n, h)) return false;
    const int w = static_cast<int>(h.width), height = static_cast<int>(h.height);
    out.width = w;
    out.height = height;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(height);
    if (h.bitCount <= 8) {
        // A count of zero stands for the full table of the depth, such as 16 colours for 4 bits.
        std::size_t colours = h.coloursUsed ? h.coloursUsed : (std::size_t(1) << h.bitCount);
        if (colours > 256) colours = 256;
        out.indexed = true;
        // Sized by the depth and not by the colour count, so every index a pixel can hold has an
        // entry, even if the file's table is short or cut off.
        out.palette.assign(std::size_t(1) << h.bitCount, Rgb{});
        for (std::size_t i = 0; i < colours && i < out.palette.size(); ++i) {
            std::size_t at = h.paletteOffset + i * static_cast<std::size_t>(h.paletteEntrySize);
            if (at + 3 > n) break;
            // The file stores blue first.
            out.palette[i] = {d[at + 2], d[at + 1], d[at]};
        }
        out.pixels.assign(count, 0);
        if (h.compression == kRle4 || h.compression == kRle8) return decodeRle(d, n, h, out);
    } else {
        out.pixels.assign(count * 3, 0);
    }
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 words, so 16 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(w) * static_cast<std::size_t>(h.bitCount) + 31) / 32) * 4;
    if (h.bitsOffset > n) return false;
    std::uint32_t masks[3] = {h.masks[0], h.masks[1], h.masks[2]};
    // Without bit fields 16-bit pixels are read as 5-5-5 and 32-bit ones as 8-8-8 with the top
    // byte ignored. Setting these masks lets one branch serve both kinds of file.
    if (h.compression == kRgb && h.bitCount == 16) masks[0] = 0x7c00, masks[1] = 0x03e0, masks[2] = 0x001f;
    if (h.compression == kRgb && h.bitCount == 32) masks[0] = 0xff0000, masks[1] = 0xff00, masks[2] = 0xff;
    const Channel cr(masks[0]), cg(masks[1]), cb(masks[2]);
    for (int row = 0; row < height; ++row) {
        const std::size_t start = h.bitsOffset + static_cast<std::size_t>(row) * stride;
        const int y = h.topDown ? row : height - 1 - row;
        if (start >= n) break;  // a truncated file keeps the rows it has
        const std::uint8_t* src = d + start;
        // The bytes of this row that are really in the file. Each case below tests against it
        // before reading, so pixels past a cut keep the zero they were filled with.
        const std::size_t have = std::min(stride, n - start);
        for (int x = 0; x < w; ++x) {
            const std::size_t o =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            switch (h.bitCount) {
                case 1:
                    // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by
                    // 5.
                    if (static_cast<std::size_t>(x >> 3) < have) out.pixels[o] = (src[x >> 3] >> (7 - (x & 7))) & 1;
                    break;
                case 4:
                    if (static_cast<std::size_t>(x >> 1) < have)
                        out.pixels[o] = (x & 1) ? (src[x >> 1] & 0x0f) : (src[x >> 1] >> 4);
                    break;
                case 8:
                    if (static_cast<std::size_t>(x) < have) out.pixels[o] = src[x];
                    break;
                case 24:
                    if (static_cast<std::size_t>(x) * 3 + 3 <= have) {
                        out.pixels[o * 3] = src[x * 3 + 2];
                        out.pixels[o * 3 + 1] = src[x * 3 + 1];
                        out.pixels[o * 3 + 2] = src[x * 3];
                    }
                    break;
                case 16:
                case 32: {
                    const std::size_t bytes = static_cast<std::size_t>(h.bitCount / 8);
                    // Skips a pixel unless all its bytes are present.
                    if (static_cast<std::size_t>(x) * bytes + bytes > have) break;
                    std::uint32_t v = bytes == 2 ? u16(src + x * 2) : u32(src + x * 4);
                    out.pixels[o * 3] = cr.get(v);
                    out.pixels[o * 3 + 1] = cg.get(v);
                    out.pixels[o * 3 + 2] = cb.get(v);
                    break;
                }
            }
        }
    }
    return true;
}

}  // namespace sl::imaging_detail
