#include "ui/kit/file_dlg_picture.h"

#include "project/cgfx.h"
#include "project/cthumb.h"

namespace sl::ui {

QImage DibToImage(const Dib& dib) {
    if (!dib.Valid()) return QImage();
    const int w = dib.width();
    const int h = dib.height() < 0 ? -dib.height() : dib.height();
    if (w <= 0 || h <= 0) return QImage();
    QImage image(w, h, QImage::Format_Indexed8);
    if (image.isNull()) return image;
    QList<QRgb> table;
    for (const Rgb& c : dib.colours) table.push_back(qRgb(c.r, c.g, c.b));
    while (table.size() < 256) table.push_back(qRgb(0, 0, 0));
    image.setColorTable(table);
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) row[x] = dib.IndexAt(x, y);
    }
    return image;
}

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

bool PictureSize(const std::string& path, int& width, int& height) {
    ImageInfo info;
    if (!ReadImageInfoFile(path, info)) return false;
    width = info.width;
    height = info.height;
    return true;
}

}  // namespace sl::ui
