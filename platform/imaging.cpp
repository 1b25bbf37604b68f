// Image file information and decoding: format sniffing, the DIB, and the
// step from a decoder's pixels to a bitmap of at most 8 bits per pixel.
#include "platform/imaging.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sl {

namespace {
// One limit for the whole process. A picture of 12,000 x 10,000 pixels reaches it exactly and is
// still allowed.
std::size_t pixelLimit = std::size_t(120) * 1000 * 1000;
}

void SetImagePixelLimit(std::size_t pixels) { pixelLimit = pixels; }

namespace imaging_detail {
// Both sides are held to 1..65535 before they are multiplied, so the product stays below 2^32 and
// cannot overflow the 64-bit type. The wide parameters let a caller pass a header's value before
// narrowing it to int.
bool PixelsAllowed(long long width, long long height) {
    return width > 0 && height > 0 && width <= 65535 && height <= 65535 &&
        static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) <= pixelLimit;
}
}  // namespace imaging_detail

using namespace imaging_detail;

const char* ImageFormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Bmp: return "BMP";
        case ImageFormat::Gif: return "GIF";
        case ImageFormat::Jpeg: return "JPEG";
        case ImageFormat::Png: return "PNG";
        case ImageFormat::Unknown: break;
    }
    return "unknown";
}

// Appends 40 bytes, the lowest byte of each number first whatever the machine's own order: the
// size 40 becomes 28 00 00 00 in hex. The order of the calls below is the file layout and must
// match the offsets in Decode.
void DibHeader::Encode(std::vector<std::uint8_t>& out) const {
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    put32(static_cast<std::uint32_t>(size));
    put32(static_cast<std::uint32_t>(width));
    put32(static_cast<std::uint32_t>(height));
    put16(planes);
    put16(bitCount);
    put32(compression);
    put32(sizeImage);
    put32(static_cast<std::uint32_t>(xPelsPerMeter));
    put32(static_cast<std::uint32_t>(yPelsPerMeter));
    put32(clrUsed);
    put32(clrImportant);
}

// p must point to at least 40 readable bytes; the length is not known here. The values are taken
// over unchecked, so judging them is left to the caller.
DibHeader DibHeader::Decode(const std::uint8_t* p) {
    auto get32 = [&](int at) {
        // The top byte is made unsigned before its shift by 24, since as an int a byte of 0x80 or
        // more would run into the sign bit.
        return static_cast<std::uint32_t>(p[at] | (p[at + 1] << 8) | (p[at + 2] << 16)) |
            (static_cast<std::uint32_t>(p[at + 3]) << 24);
    };
    auto get16 = [&](int at) { return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8)); };
    DibHeader h;
    h.size = static_cast<std::int32_t>(get32(0));
    h.width = static_cast<std::int32_t>(get32(4));
    h.height = static_cast<std::int32_t>(get32(8));
    h.planes = get16(12);
    h.bitCount = get16(14);
    h.compression = get32(16);
    h.sizeImage = get32(20);
    h.xPelsPerMeter = static_cast<std::int32_t>(get32(24));
    h.yPelsPerMeter = static_cast<std::int32_t>(get32(28));
    h.clrUsed = get32(32);
    h.clrImportant = get32(36);
    return h;
}

// Expects positive sides and a depth of 1, 4 or 8. A row is padded to whole 4-byte units: 10
// pixels at 4 bits are 40 bits, which take 8 bytes.
Dib Dib::Make(int width, int height, int bitCount) {
    Dib d;
    d.header.width = width;
    d.header.height = height;
    d.header.bitCount = static_cast<std::uint16_t>(bitCount);
    d.header.sizeImage = static_cast<std::uint32_t>(Stride(width, bitCount) * static_cast<std::size_t>(height));
    d.colours.assign(std::size_t(1) << bitCount, Rgb{});
    d.bits.assign(d.header.sizeImage, 0);
    return d;
}

// Ties the table and the pixel bytes to the header. IndexAt and SetIndex do no range checks and
// rely on these sizes, and on x and y lying inside the picture.
bool Dib::Valid() const {
    const int bc = header.bitCount;
    return (bc == 1 || bc == 4 || bc == 8) && header.width > 0 && header.height > 0 &&
        colours.size() == (std::size_t(1) << bc) &&
        bits.size() == Stride(header.width, bc) * static_cast<std::size_t>(header.height);
}

std::uint8_t Dib::IndexAt(int x, int y) const {
    const int bc = header.bitCount;
    // Rows are stored bottom-up, so y = 0 is the last row in memory.
    const std::uint8_t* row = bits.data() + Stride(header.width, bc) * static_cast<std::size_t>(header.height - 1 - y);
    if (bc == 8) return row[x];
    // The left pixel of a pair sits in the high half of the byte: 0xA3 holds index 10 at even x
    // and 3 at odd x.
    if (bc == 4) return (x & 1) ? (row[x >> 1] & 0x0f) : (row[x >> 1] >> 4);
    // The leftmost of eight pixels is the top bit: x = 10 reads byte 1 shifted right by 5.
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

void Dib::SetIndex(int x, int y, std::uint8_t index) {
    const int bc = header.bitCount;
    std::uint8_t* row = bits.data() + Stride(header.width, bc) * static_cast<std::size_t>(header.height - 1 - y);
    if (bc == 8) {
        row[x] = index;
    } else if (bc == 4) {
        std::uint8_t& b = row[x >> 1];
        // The other half of the byte belongs to the neighbouring pixel and is kept; an index above
        // 15 loses its high bits.
        b = (x & 1) ? static_cast<std::uint8_t>((b & 0xf0) | (index & 0x0f))
                    : static_cast<std::uint8_t>((b & 0x0f) | (index << 4));
    } else {
        std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
        std::uint8_t& b = row[x >> 3];
        b = (index & 1) ? static_cast<std::uint8_t>(b | mask) : static_cast<std::uint8_t>(b & ~mask);
    }
}

// Goes by the leading bytes alone, and tests the length first in each case so that short input is
// not read past its end.
ImageFormat SniffImageFormat(const std::uint8_t* d, std::size_t n) {
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') return ImageFormat::Bmp;
    if (n >= 6 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F' && d[3] == '8' && (d[4] == '7' || d[4] == '9') &&
        d[5] == 'a')
        return ImageFormat::Gif;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return ImageFormat::Jpeg;
    if (n >= 8 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G' && d[4] == '\r' && d[5] == '\n' &&
        d[6] == 0x1A && d[7] == '\n')
        return ImageFormat::Png;
    return ImageFormat::Unknown;
}

bool ReadImageInfo(const std::uint8_t* d, std::size_t n, ImageInfo& info) {
    info = ImageInfo{};
    info.format = SniffImageFormat(d, n);
    info.sizeValue = static_cast<std::uint32_t>(n);
    bool ok = false;
    switch (info.format) {
        case ImageFormat::Bmp: ok = InfoBmp(d, n, info); break;
        case ImageFormat::Gif: ok = InfoGif(d, n, info); break;
        case ImageFormat::Jpeg: ok = InfoJpeg(d, n, info); break;
        case ImageFormat::Png: ok = InfoPng(d, n, info); break;
        case ImageFormat::Unknown: break;
    }
    // A failed reader may have filled some fields, so everything is reset, the recognised format
    // included.
    if (!ok) info = ImageInfo{};
    return ok;
}

namespace {

// Rounds the source depth up to one a Dib can have, then raises it until the table holds the
// colours. Two source bits with 3 colours give 4; four source bits with 20 colours give 8, because
// 16 entries are too few.
int depthForColours(std::size_t colours, int sourceBits) {
    int bits = sourceBits <= 1 ? 1 : (sourceBits <= 4 ? 4 : 8);
    while ((std::size_t(1) << bits) < colours && bits < 8) bits = bits == 1 ? 4 : 8;
    return bits;
}

// The scale denominator for a JPEG of w x h that will be fitted into a
// square box: the decoded picture stays at least twice the fitted size.
int jpegScale(int w, int h, int box) {
    if (box <= 0) return 1;
    int longer = w > h ? w : h;
    // The strongest reduction is tried first. For a box of 100 the longer side must stay at least
    // 200: 1600 / 8 = 200 allows 8, while 1000 / 8 = 125 is too small and 1000 / 4 = 250 gives 4.
    for (int denominator : {8, 4, 2})
        if ((longer + denominator - 1) / denominator >= 2 * box) return denominator;
    return 1;
}

}  // namespace

bool DecodeImage(const std::uint8_t* d, std::size_t n, ImageInfo& info, Dib& out, int box) {
    // The header is read first because the format, the depth and the JPEG scale below depend on
    // it. If the decoding itself then fails, info stays filled.
    if (!ReadImageInfo(d, n, info)) return false;
    Decoded px;
    bool ok = false;
    switch (info.format) {
        case ImageFormat::Bmp: ok = DecodeBmp(d, n, px); break;
        case ImageFormat::Gif: ok = DecodeGif(d, n, px); break;
        // The scaled picture's size arrives in px, and the bitmap is made from that; info keeps
        // the size the file states.
        case ImageFormat::Jpeg: ok = DecodeJpeg(d, n, jpegScale(info.width, info.height, box), px); break;
        case ImageFormat::Png: ok = DecodePng(d, n, px); break;
        case ImageFormat::Unknown: break;
    }
    if (!ok || px.width <= 0 || px.height <= 0) return false;
    if (px.indexed && info.bitsPerPixel <= 8) {
        const int bits = depthForColours(px.palette.size(), info.bitsPerPixel);
        out = Dib::Make(px.width, px.height, bits);
        // A palette shorter than the table leaves the remaining entries black, as Make set them; a
        // longer one is cut off.
        for (std::size_t i = 0; i < px.palette.size() && i < out.colours.size(); ++i) out.colours[i] = px.palette[i];
        const std::uint8_t maxIndex = static_cast<std::uint8_t>(out.colours.size() - 1);
        if (bits == 8) {
            // Rows copied whole; an index past the table shows its first colour.
            const std::size_t stride = Dib::Stride(px.width, 8), w = static_cast<std::size_t>(px.width);
            const bool full = px.palette.size() >= 256;
            for (int y = 0; y < px.height; ++y) {
                // The decoders deliver rows top-down, so source row y goes to row height - 1 - y
                // here. SetIndex does the same flip for the smaller depths.
                std::uint8_t* row = out.bits.data() + stride * static_cast<std::size_t>(px.height - 1 - y);
                const std::uint8_t* src = px.pixels.data() + static_cast<std::size_t>(y) * w;
                if (full) {
                    std::copy(src, src + w, row);
                } else {
                    for (std::size_t x = 0; x < w; ++x) row[x] = src[x] > maxIndex ? 0 : src[x];
                }
            }
            return true;
        }
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) {
                std::uint8_t v = px.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(px.width) +
                                           static_cast<std::size_t>(x)];
                // At 4 bits the table ends at 15, so an index of 17 becomes 0 instead of being cut
                // to its low bits, which would show colour 1.
                out.SetIndex(x, y, v > maxIndex ? 0 : v);
            }
        return true;
    }
    if (px.indexed) {
        // An indexed picture deeper than 8 bits does not occur; expand it.
        std::vector<std::uint8_t> rgb(px.pixels.size() * 3);
        for (std::size_t i = 0; i < px.pixels.size(); ++i) {
            Rgb c = px.pixels[i] < px.palette.size() ? px.palette[px.pixels[i]] : Rgb{};
            rgb[i * 3] = c.r, rgb[i * 3 + 1] = c.g, rgb[i * 3 + 2] = c.b;
        }
        px.pixels.swap(rgb);
    }
    out = ReduceToFixedPalette(px.pixels.data(), px.width, px.height);
    // Reports the depth of the bitmap handed back in place of the file's own.
    info.bitsPerPixel = 8;
    return true;
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    // The platform layer sits below the buffered handles: the file is read
    // whole, in large reads.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // For a regular file st_size is the length to read; folders, pipes and devices are refused.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        // A read may deliver less than was asked for, so the loop goes on from done. An
        // interrupted call is repeated, and the end of the file stops it.
        while (done < out.size()) {
            ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // If the file became shorter after fstat, the zeros that resize put in are cut off again
        // and do not pass as file content.
        out.resize(done);
    }
    ::close(fd);
    return ok;
}

bool ReadImageInfoFile(const std::string& path, ImageInfo& info) {
    std::vector<std::uint8_t> bytes;
    // An unreadable file resets info just as unrecognised bytes do, so no values from an earlier
    // call remain.
    if (!ReadFileBytes(path, bytes)) {
        info = ImageInfo{};
        return false;
    }
    return ReadImageInfo(bytes.data(), bytes.size(), info);
}

}  // namespace sl
