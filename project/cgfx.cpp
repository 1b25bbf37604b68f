/*
 * Works out where and how large pictures are drawn, and loads image files for CGfx. The
 * constructor reads either the image information alone or the picture as well, and reports failure
 * only through IsValid. FitInto needs a loaded picture and replaces the bitmap only when
 * resampling succeeds.
 */
#include "project/cgfx.h"

#include "base/paths.h"

#include <algorithm>
#include <cstdint>

namespace sl {

DrawRect FitIntoSize(int w, int h, int maxWidth, int maxHeight) {
    int nw = w, nh = h;
    if (w > maxWidth || h > maxHeight) {
        if (h < w) {
            nw = maxWidth;
            // A 400 x 300 picture in a 100 x 100 box becomes 100 x 75.
            nh = static_cast<std::int16_t>(static_cast<long>(maxWidth) * h / w);
        } else {
            nw = static_cast<std::int16_t>(static_cast<long>(maxHeight) * w / h);
            nh = maxHeight;
        }
    }
    // A 1000 x 3 picture in the same box would get height 0 from the integer division, so it is
    // raised to 1.
    return {0, 0, std::max(nw, 1), std::max(nh, 1)};
}

DrawRect ScaledDrawRect(int w, int h, const DrawRect& r) {
    const int s = r.width - 1;
    int dw = w, dh = h;
    if (s > 0 && w > 0 && h > 0 && (w > s || h > s)) {
        if (w > h) {
            dw = s;
            dh = static_cast<int>(static_cast<long>(h) * s / w);
        } else {
            dw = static_cast<int>(static_cast<long>(w) * s / h);
            dh = s;
        }
    }
    return {r.left + (r.width - dw) / 2, r.top + (r.height - dh) / 2, dw, dh};
}

DrawRect NaturalDrawRect(int w, int h, const DrawRect& r) {
    return {r.left + std::max(0, (r.width - w) / 2), r.top + std::max(0, (r.height - h) / 2), w, h};
}

bool MakeDirectoriesFor(const std::string& path) {
    const std::string dir = DirectoryPart(path);
    return dir.empty() || MakeDirectories(dir);
}

CGfx::CGfx(std::string path, bool load, int decodeBox) : path_(std::move(path)) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path_, bytes)) return;
    if (!load) {
        valid_ = ReadImageInfo(bytes.data(), bytes.size(), info_);
        return;
    }
    valid_ = DecodeImage(bytes.data(), bytes.size(), info_, dib_, decodeBox);
    loaded_ = valid_;
    // Clears whatever a failed decode may have filled in.
    if (!valid_) info_ = ImageInfo{};
}

bool CGfx::FitInto(int maxWidth, int maxHeight) {
    if (!loaded_ || maxWidth <= 0 || maxHeight <= 0) return false;
    // Uses the file's size, since the bitmap may have been decoded at a reduced scale.
    const DrawRect size = FitIntoSize(info_.width, info_.height, maxWidth, maxHeight);
    Dib scaled;
    if (!ResampleDib(dib_, size.width, size.height, scaled)) return false;
    dib_ = std::move(scaled);
    return true;
}

}  // namespace sl
