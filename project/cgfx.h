// CGfx: an image file, its information and its picture as a bitmap of at
// most 8 bits per pixel; the program's only way into image files.
#pragma once

#include "platform/imaging.h"

#include <string>
#include <vector>

namespace sl {

struct DrawRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const DrawRect&) const = default;
};

// The size a w x h picture is scaled to when it must fit into W x H: the
// longer side becomes the box side, with integer division and 16-bit
// results; a picture that fits keeps its size; no side is below 1.
[[nodiscard]] DrawRect FitIntoSize(int w, int h, int maxWidth, int maxHeight);
// Where a w x h picture goes when drawn scaled to fit into r: the box is a
// square whose side is r's width minus 1, and the picture is centred in r.
[[nodiscard]] DrawRect ScaledDrawRect(int w, int h, const DrawRect& r);
// Where it goes at natural size: centred in r (a negative margin counts as
// 0); the caller clips to r.
[[nodiscard]] DrawRect NaturalDrawRect(int w, int h, const DrawRect& r);
// Creates each directory of the path's directory part in turn.
[[nodiscard]] bool MakeDirectoriesFor(const std::string& path);

class CGfx {
public:
    // Gets the file information and, with `load`, the picture. `decodeBox`
    // is the side of the box the picture will be fitted into (0: unknown);
    // a JPEG then decodes at a reduced scale. Nothing is reported.
    CGfx(std::string path, bool load, int decodeBox = 0);

    [[nodiscard]] bool IsValid() const { return valid_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] const ImageInfo& info() const { return info_; }
    [[nodiscard]] ImageFormat Format() const { return info_.format; }
    [[nodiscard]] int Width() const { return info_.width; }
    [[nodiscard]] int Height() const { return info_.height; }
    [[nodiscard]] int BitsPerPixel() const { return info_.bitsPerPixel; }
    [[nodiscard]] int Colours() const {
        return info_.bitsPerPixel > 0 && info_.bitsPerPixel < 31 ? 1 << info_.bitsPerPixel : 0;
    }
    [[nodiscard]] bool Interlaced() const { return info_.interlaced(); }
    [[nodiscard]] std::uint32_t SizeValue() const { return info_.sizeValue; }

    [[nodiscard]] const Dib& dib() const { return dib_; }
    [[nodiscard]] const DibHeader& Header() const { return dib_.header; }
    [[nodiscard]] const std::vector<std::uint8_t>& Bits() const { return dib_.bits; }
    // The logical palette: one entry per colour table entry.
    [[nodiscard]] std::vector<Rgb> Palette() const { return dib_.colours; }

    // Scales the picture to fit the box; true on success (the old picture stays
    // on failure). Width and Height keep the file's size.
    [[nodiscard]] bool FitInto(int maxWidth, int maxHeight);

private:
    std::string path_;
    ImageInfo info_;
    Dib dib_;
    bool valid_ = false;
    bool loaded_ = false;
};

}  // namespace sl
