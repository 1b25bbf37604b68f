/*
 * Paints one row of the project's document list. PaintDocRow() draws the background and frame,
 * then picks a layout by style: a picture alone, a line of columns, or a picture beside a
 * description. The picture part shows an image's thumbnail, "N/A" when there is none, or an icon
 * for entries without picture facts. The column layout passes a running x position from one column
 * to the next, and columns beyond the row's end drop out.
 */
#include "ui/projwin/doc_paint.h"

#include "base/paths.h"
#include "project/cdoc_entry.h"
#include "base/file_kinds.h"
#include "ui/kit/draw.h"
#include "ui/kit/screen_pixels.h"
#include "ui/kit/text.h"
#include "ui/projwin/doc_view.h"
#include "ui/projwin/proj_look.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>

#include <cstdio>

namespace sl::ui {

using namespace proj;

// Names containing ".jpg" show a fixed "16.7M" instead of the colour count: "a.jpg" at 640 by 480
// gives "640 x 480 x 16.7M", and "a.gif" with 16 colours gives "640 x 480 x 16".
std::string PictureFigures(const std::string& fileName, int width, int height, long colours) {
    char buf[96];
    std::string c = fileName.find(".jpg") != std::string::npos ? std::string("16.7M") : std::to_string(colours);
    std::snprintf(buf, sizeof buf, "%ld x %ld x %s", static_cast<long>(width), static_cast<long>(height), c.c_str());
    return buf;
}

namespace {

const QColor kDarkGrey(0x66, 0x66, 0x66);

// The "U" of an entry that needs attention: dark grey, then red 2 pixels up
// and to the left of it.
void drawUpdateMark(QPainter& p, const QFont& font, int x, int y) {
    QFontMetrics fm(font);
    p.setFont(font);
    const QRect box(x, y, fm.horizontalAdvance(QLatin1Char('U')) + 2, fm.height());
    p.setPen(kDarkGrey);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("U"));
    p.setPen(Qt::red);
    p.drawText(box.translated(-2, -2), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("U"));
}

// The icon of the program the desktop associates with the file, or the
// generic file icon.
QImage associatedIcon(const std::string& path, int side, qreal ratio) {
    // Kept between calls because rows are painted often. Matching by extension looks at the name
    // alone, so the file is not read and need not exist.
    static QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(ToQ(path), QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (!icon.isNull()) {
        // `side` is in logical pixels: 48 at a ratio of 2 asks for 96 device pixels.
        QImage img = icon.pixmap(QSize(side, side), ratio).toImage();
        if (!img.isNull()) return img;
    }
    return CrispIcon("file", side, ratio);
}

void drawPictureBox(QPainter& p, const QRect& box, const DocRowPaint& row) {
    const CDocEntry& e = *row.entry;
    QFontMetrics fm(row.font);
    // An image entry without facts skips this branch and gets an icon like the other kinds.
    if (e.kind == kKindImage && row.facts) {
        const PictureFacts& f = *row.facts;
        if (!f.inCache || f.thumbnail.isNull()) {
            p.setFont(row.font);
            p.setPen(kDarkGrey);
            p.drawText(box, Qt::AlignCenter, QStringLiteral("N/A"));
            p.setPen(row.text);
            p.drawText(box.translated(-2, -2), Qt::AlignCenter, QStringLiteral("N/A"));
            return;
        }
        p.save();
        // Keeps a thumbnail larger than the box off the frame. The clip is lifted again before the
        // update mark is drawn.
        p.setClipRect(box);
        DrawCentred(p, box, f.thumbnail);
        p.restore();
        if (f.stale) drawUpdateMark(p, row.font, box.left() + 5, box.bottom() - 3 - fm.height());
        return;
    }
    // The large icon fills the picture box the way a thumbnail would.
    const std::string name = PictureIconName(e.kind);
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Both sides must reach 64 for the large icon, so a box of 100 by 60 gets the 32 pixel one.
    const int side = box.width() >= 64 && box.height() >= 64 ? 48 : 32;
    const QImage icon = name.empty() ? associatedIcon(e.path(), side, ratio) : CrispIcon(name, side, ratio);
    // Centring needs the logical size. A 96 pixel image at a ratio of 2 counts as 48, so in a box
    // 100 wide it starts 26 from the left.
    const QSize shown = icon.deviceIndependentSize().toSize();
    p.drawImage(QPoint(box.left() + (box.width() - shown.width()) / 2, box.top() + (box.height() - shown.height()) / 2),
                icon);
    if (e.kind == kKindDocument && e.changed)
        drawUpdateMark(p, row.font, box.left() + 3, box.bottom() + 1 - fm.height());
}

void drawDescriptionBox(QPainter& p, const QRect& inner, const DocRowPaint& row) {
    // Starts where the picture's third ends: with a thumbWidth of 300, 100 pixels in from the
    // left. PaintDocRow() uses the same division for the picture, so change both together.
    QRect box(QPoint(inner.left() + row.thumbWidth / 3, inner.top()), QPoint(inner.right() - 1, inner.bottom() - 1));
    box.adjust(4, 4, -4, -4);
    if (box.width() <= 0 || box.height() <= 0) return;
    QRect text = DrawEdge(p, box, Edge::SunkenOuter);
    p.fillRect(text, row.back);
    text.adjust(2, 2, -2, -2);
    p.setFont(row.font);
    p.setPen(row.text);
    p.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, ToQ(row.description));
}

// One column of the descriptions style: the text, then an etched line.
int drawColumn(QPainter& p, const QRect& row, int x, int width, const QString& text) {
    // Returns the column's end, where the next one continues. QRect::right() is the last pixel
    // inside, hence the + 1: in a row whose last pixel is 199, a column at 150 with width 100 is
    // cut to 50 and returns 200. Later columns then start past the end and draw nothing.
    const int right = std::min(row.right() + 1, x + width);
    if (x >= right) return right;
    QRect cell(x, row.top(), right - x, row.height());
    p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    return right;
}

void etchedLine(QPainter& p, const QRect& row, int x) {
    if (x + 1 > row.right()) return;
    const int top = row.top() + 4, bottom = row.bottom() - 4;
    if (bottom <= top) return;
    // A dark line beside a light one looks like a groove. It takes two pixels, which is why x + 1
    // must still lie in the row.
    p.fillRect(QRect(x, top, 1, bottom - top + 1), EdgeShadow());
    p.fillRect(QRect(x + 1, top, 1, bottom - top + 1), EdgeHighlight());
}

void drawDescriptionsRow(QPainter& p, const QRect& r, const DocRowPaint& row) {
    const CDocEntry& e = *row.entry;
    const QRect in = r.adjusted(2, 2, -2, -2);
    p.fillRect(in, row.back);
    p.setFont(row.font);
    p.setPen(e.kind == kKindDocument && e.changed ? ChangedDocumentColour() : row.text);
    QFontMetrics fm(row.font);
    // Columns are measured in average characters so that they grow with the font. The minimum of 1
    // keeps them from vanishing.
    const int a = std::max(1, fm.averageCharWidth());
    int x = in.left();
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.drawImage(QPoint(x, in.top() + (in.height() - 16) / 2), CrispIcon(DescriptionIconName(e.kind), 16, ratio));
    x += 16 + 2;
    etchedLine(p, in, x);
    x += 3;
    if (e.needsPublish && x < in.right())
        p.drawImage(QPoint(x + 1, in.top() + (in.height() - 16) / 2), CrispIcon("needs_publish", 16, ratio));
    // The space is taken even without the icon, so names line up in all rows: 18 + 3 + 19 + 3 puts
    // the name 43 pixels from the left.
    x += 19;
    etchedLine(p, in, x);
    x += 3;
    const std::string file = FileNamePart(e.path());
    const QString name = ToQ(e.kind == kKindFolder || file.empty() ? e.name() : file);
    // An address has no size or download time to show, so it takes the rest of the row.
    if (e.kind == kKindUrl) {
        drawColumn(p, in, x, in.right() + 1 - x, ToQ(e.path().empty() ? e.name() : e.path()));
        return;
    }
    x = drawColumn(p, in, x, 30 * a, name);
    etchedLine(p, in, x);
    // The 3 steps over the two-pixel line and a gap of one.
    x = drawColumn(p, in, x + 3, 12 * a, ToQ(SizeText(row.size)));
    etchedLine(p, in, x);
    x = drawColumn(p, in, x + 3, 16 * a, ToQ(DownloadTimeText(row.size)));
    if (e.kind == kKindImage && row.facts && row.facts->infoKnown) {
        const PictureFacts& f = *row.facts;
        etchedLine(p, in, x);
        x = drawColumn(p, in, x + 3, 18 * a, ToQ(PictureFigures(file, f.width, f.height, f.colours)));
        etchedLine(p, in, x);
        drawColumn(p, in, x + 3, in.right() + 1 - (x + 3), f.interlaced ? QStringLiteral("Interlaced") : QString());
    }
}

}  // namespace

void PaintDocRow(QPainter& p, const DocRowPaint& row) {
    // Without an entry nothing is painted, not even the frame.
    if (!row.entry) return;
    p.save();
    const QRect r = row.rect;
    p.fillRect(r, LightGrey());
    DrawEdge(p, r, row.selected ? Edge::SunkenOuter : Edge::RaisedOuter);
    switch (row.style) {
        case 1: drawPictureBox(p, r.adjusted(3, 3, -3, -3), row); break;
        case 2: drawDescriptionsRow(p, r, row); break;
        default: {
            const QRect inner = r.adjusted(3, 3, -3, -3);
            drawDescriptionBox(p, inner, row);
            QRect picture(inner.left(), inner.top(), row.thumbWidth / 3, inner.height());
            drawPictureBox(p, picture.adjusted(3, 3, -3, -3), row);
            break;
        }
    }
    p.restore();
}

}  // namespace sl::ui
