/*
 * Copies a bitmap pixel by pixel into an 8-bit indexed image, keeping its colour indexes; an
 * invalid or empty bitmap gives a null image.
 */
#include "ui/projwin/dib_image.h"

namespace sl::ui::proj {

QImage DibToImage(const Dib& dib) {
    if (!dib.Valid() || dib.width() <= 0 || dib.height() <= 0) return QImage();
    const int w = dib.width();
    const int h = dib.height();
    QImage img(w, h, QImage::Format_Indexed8);
    if (img.isNull()) return img;
    QList<QRgb> table;
    table.reserve(static_cast<qsizetype>(dib.colours.size()));
    for (const Rgb& c : dib.colours) table.push_back(qRgb(c.r, c.g, c.b));
    // Black fills the table up to 256 entries, so any byte written below has a colour; 16 colours
    // gain 240.
    if (table.isEmpty()) table.push_back(qRgb(0, 0, 0));
    while (table.size() < 256) table.push_back(qRgb(0, 0, 0));
    img.setColorTable(table);
    for (int y = 0; y < h; ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < w; ++x) line[x] = dib.IndexAt(x, y);
    }
    return img;
}

}  // namespace sl::ui::proj
