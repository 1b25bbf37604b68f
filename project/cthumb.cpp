/*
 * Finds, makes and reads back the cached thumbnail of one image, keyed by its path and box size.
 * Load needs a successful Find or Make first, because either one leaves the index record that says
 * where the picture block lies. The descriptive fields come from that record or, failing a
 * thumbnail, from the image itself. EntryThumbnail tries these sources in turn for the document
 * view.
 */
#include "project/cthumb.h"

#include "base/settings.h"
#include "base/clog.h"
#include "base/paths.h"
#include "project/cgfx.h"

namespace sl {

CThumb::CThumb(std::string imagePath) : path_(std::move(imagePath)), cachePath_(ThumbCachePathFor(path_)) {
    headerValid_ = ThumbCacheHeaderValid(cachePath_);
}

// The first answer is kept whatever box a later call passes; only a successful Make changes it.
bool CThumb::Find(int boxWidth, int boxHeight) {
    if (lookedUp_) return found_;
    lookedUp_ = true;
    if (!headerValid_) return false;
    BFile file(cachePath_, O_RDONLY);
    ThumbCacheHeader header;
    std::vector<ThumbRecord> records;
    if (ReadThumbIndex(file, header, records) != ThumbCacheState::Valid) return false;
    for (const ThumbRecord& r : records) {
        // The box must match exactly: a thumbnail made for 92 by 92 does not serve a box of 100 by
        // 100.
        if (r.tail == 0 && r.boxWidth == boxWidth && r.boxHeight == boxHeight && r.path.str() == path_) {
            record_ = r;
            found_ = true;
            break;
        }
    }
    if (found_) {
        const long long t = FileTime(path_);
        // The record holds the time in 32 signed bits. Going through the unsigned type keeps times
        // after 2038 positive: 2147483648 is stored as -2147483648 and read back as 2147483648.
        stale_ = t < 0 || t > static_cast<long long>(static_cast<std::uint32_t>(record_.fileTime));
    }
    return found_;
}

void CThumb::takeRecordInfo() {
    width_ = record_.width;
    height_ = record_.height;
    sizeValue_ = static_cast<std::uint32_t>(record_.sizeValue);
    colours_ = record_.colours;
    infoPresent_ = true;
}

bool CThumb::Load(bool withPixels) {
    if (!found_) return false;
    BFile file(cachePath_, O_RDONLY);
    ThumbCacheHeader header;
    std::vector<ThumbRecord> records;
    if (ReadThumbIndex(file, header, records) != ThumbCacheState::Valid) return false;
    ThumbBlock block;
    // Cleared before the block is read, so that a failed read does not leave it set from an
    // earlier Load.
    pixelsLoaded_ = false;
    if (!ReadThumbBlock(file, record_.blockOffset, header.indexOffset, withPixels, block)) return false;
    interlaced_ = block.interlaced;
    dib_ = std::move(block.dib);
    takeRecordInfo();
    pixelsLoaded_ = withPixels;
    return true;
}

// Load reads the index from disk, so Finish has to write it before the new thumbnail can be
// loaded. Callers of the other overload finish their writer themselves.
bool CThumb::Make(int boxWidth, int boxHeight) {
    ThumbCacheWriter writer(cachePath_);
    if (!Make(boxWidth, boxHeight, writer)) return false;
    return writer.Finish();
}

bool CThumb::Make(int boxWidth, int boxHeight, ThumbCacheWriter& writer) {
    // The record keeps the box sides as 16-bit signed numbers, hence the limit of 32767.
    if (boxWidth <= 0 || boxHeight <= 0 || boxWidth > 32767 || boxHeight > 32767) return false;
    ThumbRecord r;
    if (!r.path.assign(path_)) {
        Log().Report(kLogWarning, "%s\r\nThe path is longer than %zu characters; no thumbnail is kept for it.",
                     path_.c_str(), r.path.capacity());
        return false;
    }
    CGfx gfx(path_, true, std::max(boxWidth, boxHeight));
    if (!gfx.IsValid() || !gfx.FitInto(boxWidth, boxHeight)) return false;
    const long long t = FileTime(path_);
    r.sizeValue = static_cast<std::int32_t>(gfx.SizeValue());
    r.width = gfx.Width();
    r.height = gfx.Height();
    r.colours = gfx.Colours();
    r.boxWidth = static_cast<std::int16_t>(boxWidth);
    r.boxHeight = static_cast<std::int16_t>(boxHeight);
    // An unknown time is stored as 0, so any later time that can be read makes the thumbnail
    // stale.
    r.fileTime = static_cast<std::int32_t>(t < 0 ? 0 : t);
    if (!writer.Append(r, EncodeThumbBlock(gfx.dib(), gfx.Interlaced()))) return false;
    // Members change only from here on, so a failed attempt leaves the earlier lookup result as it
    // was.
    headerValid_ = true;
    record_ = r;
    found_ = true;
    lookedUp_ = true;
    stale_ = false;
    interlaced_ = gfx.Interlaced();
    takeRecordInfo();
    return true;
}

bool CThumb::InfoFromImage() {
    CGfx gfx(path_, true);
    if (!gfx.IsValid()) return false;
    width_ = gfx.Width();
    height_ = gfx.Height();
    sizeValue_ = gfx.SizeValue();
    colours_ = gfx.Colours();
    interlaced_ = gfx.Interlaced();
    infoPresent_ = true;
    return true;
}

// A found thumbnail that fails to load is not made again; the image then gives the description. A
// stale one is still loaded, and IsStale tells the caller. With a thumbHeight of 100 the box is 92
// by 92.
bool EntryThumbnail(const Settings& config, bool drawing, CThumb& thumb) {
    const int box = config.values().thumbHeight - 8;
    if (thumb.Find(box, box)) {
        if (thumb.Load(drawing)) return true;
    } else if (drawing && config.values().autoThumbnails) {
        if (thumb.Make(box, box) && thumb.Load(true)) return true;
    }
    thumb.InfoFromImage();
    return false;
}

}  // namespace sl
