// Image files: file information, decoding to a device-independent bitmap of
// at most 8 bits per pixel, one fixed 256-colour palette, colour reduction to
// it, and resampling that averages when it shrinks. GIF, JPEG and PNG go
// through giflib, libjpeg-turbo and libpng; BMP has a reader of its own.
// Every decoder takes bytes in memory and survives any input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sl {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
using Palette = std::array<Rgb, 256>;

enum class ImageFormat : int {
    Unknown = 0,
    Bmp = 1,
    Gif = 2,
    Jpeg = 3,
    Png = 4
};
const char* ImageFormatName(ImageFormat format);

struct ImageInfo {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::uint32_t sizeValue = 0;  // the file's size in bytes
    unsigned flags = 0;  // the two low bits: stored interlaced
    bool interlaced() const { return (flags & 3) != 0; }
};

// The 40-byte information header of a DIB.
struct DibHeader {
    static constexpr std::size_t kSize = 40;
    std::int32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: rows stored bottom-up
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 8;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
    bool operator==(const DibHeader&) const = default;
    void Encode(std::vector<std::uint8_t>& out) const;
    static DibHeader Decode(const std::uint8_t* p);
};

// A bitmap of 1, 4 or 8 bits per pixel: header, colour table of
// (1 << bitCount) entries, and rows bottom-up, each padded to 4 bytes.
struct Dib {
    DibHeader header;
    std::vector<Rgb> colours;
    std::vector<std::uint8_t> bits;

    int width() const { return header.width; }
    int height() const { return header.height; }
    static std::size_t Stride(int width, int bitCount) {
        return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32) * 4;
    }
    // A blank bitmap of this size and depth with an all-black table.
    static Dib Make(int width, int height, int bitCount);
    // The colour index of pixel (x, y), y counted from the top.
    std::uint8_t IndexAt(int x, int y) const;
    void SetIndex(int x, int y, std::uint8_t index);
    bool Valid() const;
};

// Pictures above this many pixels are refused before anything is allocated.
void SetImagePixelLimit(std::size_t pixels);

ImageFormat SniffImageFormat(const std::uint8_t* data, std::size_t size);
// Fills the information from the file's bytes; false when the format is not
// recognised or its header is damaged.
bool ReadImageInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info);
// Decodes the first picture. At most 8 bits per pixel keeps the picture's own
// depth and colours; deeper pictures are reduced to the fixed palette and
// reported as 8 bits. A JPEG may decode at 1/2, 1/4 or 1/8 of its size when
// `box` (the side of the square it will be fitted into) is much smaller.
bool DecodeImage(const std::uint8_t* data, std::size_t size, ImageInfo& info, Dib& out, int box = 0);

// Whole files, read through the buffered handles.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out);
bool ReadImageInfoFile(const std::string& path, ImageInfo& info);

// The fixed palette: a 6 x 6 x 6 colour cube followed by 40 greys.
const Palette& FixedPalette();
// The index of the fixed palette's colour nearest to (r, g, b).
std::uint8_t NearestFixed(std::uint8_t r, std::uint8_t g, std::uint8_t b);
// The palette the windows draw with: the fixed palette, or a grey ramp in
// its first 236 entries.
Palette DrawingPalette(bool greyRamp);
// Reduces top-down RGB pixels to an 8-bit DIB on the fixed palette with
// error diffusion.
Dib ReduceToFixedPalette(const std::uint8_t* rgb, int width, int height);
// Resamples to the new size: each target pixel is the area-weighted average
// of the source pixels it covers, mapped back to the DIB's own colours.
bool ResampleDib(const Dib& source, int width, int height, Dib& out);

// The parts of the DIB format used by the decoders and the BMP reader.
namespace imaging_detail {
struct Decoded {
    int width = 0, height = 0;
    bool indexed = false;
    std::vector<Rgb> palette;  // when indexed
    std::vector<std::uint8_t> pixels;  // top-down: one index, or R G B, per pixel
};
bool PixelsAllowed(long long width, long long height);
bool InfoBmp(const std::uint8_t* d, std::size_t n, ImageInfo& info);
bool InfoGif(const std::uint8_t* d, std::size_t n, ImageInfo& info);
bool InfoJpeg(const std::uint8_t* d, std::size_t n, ImageInfo& info);
bool InfoPng(const std::uint8_t* d, std::size_t n, ImageInfo& info);
bool DecodeBmp(const std::uint8_t* d, std::size_t n, Decoded& out);
bool DecodeGif(const std::uint8_t* d, std::size_t n, Decoded& out);
bool DecodeJpeg(const std::uint8_t* d, std::size_t n, int scaleDenominator, Decoded& out);
bool DecodePng(const std::uint8_t* d, std::size_t n, Decoded& out);
}  // namespace imaging_detail

}  // namespace sl
