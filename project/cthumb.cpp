#include "project/cthumb.h"

#include "base/settings.h"
#include "base/clog.h"
#include "base/paths.h"
#include "project/cgfx.h"

namespace sl {

CThumb::CThumb(std::string imagePath)
    : path_(std::move(imagePath)), cachePath_(ThumbCachePathFor(path_)) {
    headerValid_ = ThumbCacheHeaderValid(cachePath_);
}

int CThumb::Find(int boxWidth, int boxHeight) {
    if (lookedUp_) return found_ ? 1 : 0;
    lookedUp_ = true;
    if (!headerValid_) return 0;
    BFile file(cachePath_, O_RDONLY);
    ThumbCacheHeader header;
    std::vector<ThumbRecord> records;
    if (ReadThumbIndex(file, header, records) != ThumbCacheState::Valid) return 0;
    for (const ThumbRecord& r : records) {
        if (r.tail == 0 && r.boxWidth == boxWidth && r.boxHeight == boxHeight && r.path.str() == path_) {
            record_ = r;
            found_ = true;
            break;
        }
    }
    if (found_) {
        const long long t = FileTime(path_);
        stale_ = t < 0 || t > static_cast<long long>(static_cast<std::uint32_t>(record_.fileTime));
    }
    return found_ ? 1 : 0;
}

void CThumb::takeRecordInfo() {
    width_ = record_.width;
    height_ = record_.height;
    sizeValue_ = static_cast<std::uint32_t>(record_.sizeValue);
    colours_ = record_.colours;
    infoPresent_ = true;
}

int CThumb::Load(bool withPixels) {
    if (!found_) return 0;
    BFile file(cachePath_, O_RDONLY);
    ThumbCacheHeader header;
    std::vector<ThumbRecord> records;
    if (ReadThumbIndex(file, header, records) != ThumbCacheState::Valid) return 0;
    ThumbBlock block;
    pixelsLoaded_ = false;
    if (!ReadThumbBlock(file, record_.blockOffset, header.indexOffset, withPixels, block)) return 0;
    interlaced_ = block.interlaced;
    dib_ = std::move(block.dib);
    takeRecordInfo();
    pixelsLoaded_ = withPixels;
    return 1;
}

int CThumb::Make(int boxWidth, int boxHeight) {
    ThumbCacheWriter writer(cachePath_);
    if (!Make(boxWidth, boxHeight, writer)) return 0;
    return writer.Finish() ? 1 : 0;
}

int CThumb::Make(int boxWidth, int boxHeight, ThumbCacheWriter& writer) {
    if (boxWidth <= 0 || boxHeight <= 0 || boxWidth > 32767 || boxHeight > 32767) return 0;
    ThumbRecord r;
    if (!r.path.assign(path_)) {
        Log().Report(kLogWarning, "%s\r\nThe path is longer than %zu characters; no thumbnail is kept for it.",
                     path_.c_str(), r.path.capacity());
        return 0;
    }
    CGfx gfx(path_, true, std::max(boxWidth, boxHeight));
    if (!gfx.IsValid() || !gfx.FitInto(boxWidth, boxHeight)) return 0;
    const long long t = FileTime(path_);
    r.sizeValue = static_cast<std::int32_t>(gfx.SizeValue());
    r.width = gfx.Width();
    r.height = gfx.Height();
    r.colours = gfx.Colours();
    r.boxWidth = static_cast<std::int16_t>(boxWidth);
    r.boxHeight = static_cast<std::int16_t>(boxHeight);
    r.fileTime = static_cast<std::int32_t>(t < 0 ? 0 : t);
    if (!writer.Append(r, EncodeThumbBlock(gfx.dib(), gfx.Interlaced()))) return 0;
    headerValid_ = true;
    record_ = r;
    found_ = true;
    lookedUp_ = true;
    stale_ = false;
    interlaced_ = gfx.Interlaced();
    takeRecordInfo();
    return 1;
}

int CThumb::InfoFromImage() {
    CGfx gfx(path_, true);
    if (!gfx.IsValid()) return 0;
    width_ = gfx.Width();
    height_ = gfx.Height();
    sizeValue_ = gfx.SizeValue();
    colours_ = gfx.Colours();
    interlaced_ = gfx.Interlaced();
    infoPresent_ = true;
    return 1;
}

int EntryThumbnail(const Settings& config, bool drawing, CThumb& thumb) {
    const int box = config.values().thumbHeight - 8;
    if (thumb.Find(box, box)) {
        if (thumb.Load(drawing)) return 1;
    } else if (drawing && config.values().autoThumbnails) {
        if (thumb.Make(box, box) && thumb.Load(true)) return 1;
    }
    thumb.InfoFromImage();
    return 0;
}

}  // namespace sl
