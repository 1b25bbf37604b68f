// CThumb: the cached thumbnail of one image file. Find looks it up in the
// directory's "korbinet.thm", Make scales the image and appends it, Load
// reads it back; InfoFromImage gives the description without a thumbnail.
#pragma once

#include "platform/imaging.h"
#include "project/thumb_cache.h"

#include <string>

namespace sl {

class Settings;
class CDocEntry;

class CThumb {
public:
    explicit CThumb(std::string imagePath);

    // True when the cache holds a thumbnail of this image for this box. The
    // first call looks it up; later calls give the same answer.
    [[nodiscard]] bool Find(int boxWidth, int boxHeight);
    // True when the found thumbnail is older than the image, or the image
    // cannot be examined.
    [[nodiscard]] bool IsStale() const { return stale_; }
    // Reads the found thumbnail's information and, with pixels, its colours
    // and bits. True on success.
    [[nodiscard]] bool Load(bool withPixels);
    // Makes the thumbnail and appends it to the cache; true on success. With a
    // writer, the index is written when the writer finishes (one directory,
    // many thumbnails).
    bool Make(int boxWidth, int boxHeight);
    bool Make(int boxWidth, int boxHeight, ThumbCacheWriter& writer);
    // Loads the image itself for its size and colour count; true on success.
    bool InfoFromImage();

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] int Colours() const { return colours_; }
    [[nodiscard]] std::uint32_t SizeValue() const { return sizeValue_; }
    [[nodiscard]] bool Interlaced() const { return interlaced_; }
    [[nodiscard]] bool HeaderValid() const { return headerValid_; }
    [[nodiscard]] bool InfoPresent() const { return infoPresent_; }
    [[nodiscard]] bool PixelsLoaded() const { return pixelsLoaded_; }
    [[nodiscard]] bool Found() const { return found_; }
    [[nodiscard]] const ThumbRecord& record() const { return record_; }
    [[nodiscard]] const Dib& dib() const { return dib_; }
    [[nodiscard]] const DibHeader& Header() const { return dib_.header; }
    [[nodiscard]] const std::vector<std::uint8_t>& Bits() const { return dib_.bits; }

private:
    void takeRecordInfo();
    std::string path_;
    std::string cachePath_;
    ThumbRecord record_;
    int width_ = 0, height_ = 0, colours_ = 0;
    std::uint32_t sizeValue_ = 0;
    bool interlaced_ = false;
    bool lookedUp_ = false, found_ = false, stale_ = false;
    bool headerValid_ = false, infoPresent_ = false, pixelsLoaded_ = false;
    Dib dib_;
};

// The thumbnail of a project entry as the document view wants it: the box is
// (thumbnail height - 8) square. A cached one is loaded (with pixels when
// drawing); else, when drawing and thumbnails are made automatically, one is
// made; else the image gives its description. True when `thumb` has a picture.
[[nodiscard]] bool EntryThumbnail(const Settings& config, bool drawing, CThumb& thumb);

}  // namespace sl
