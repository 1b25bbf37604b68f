/*
 * Tries the cached thumbnail first, then makes one and reads it back from the cache, and at last
 * loads and scales the picture itself, with a null image passing each failure on to the next
 * attempt.
 */
#include "ui/kit/file_dlg_picture.h"

#include "project/cgfx.h"
#include "project/cthumb.h"
#include "ui/kit/gfx_view.h"

namespace sl::ui {

namespace {

QImage cachedThumbnail(const std::string& path, int box) {
    CThumb thumb(path);
    if (!thumb.Find(box, box) || thumb.IsStale()) return QImage();
    if (!thumb.Load(true)) return QImage();
    return DibToImage(thumb.dib());
}

}  // namespace

QImage ThumbnailPicture(const std::string& path, int box) {
    QImage image = cachedThumbnail(path, box);
    if (!image.isNull()) return image;
    {
        CThumb maker(path);
        if (maker.Make(box, box)) image = cachedThumbnail(path, box);
    }
    if (!image.isNull()) return image;
    CGfx gfx(path, true, box);
    if (!gfx.IsValid() || !gfx.FitInto(box, box)) return QImage();
    return DibToImage(gfx.dib());
}

// On failure width and height keep the values the caller gave them.
bool PictureSize(const std::string& path, int& width, int& height) {
    ImageInfo info;
    if (!ReadImageInfoFile(path, info)) return false;
    width = info.width;
    height = info.height;
    return true;
}

}  // namespace sl::ui
