/*
 * Supplies the program's pictures by number, from a file where one can be read and otherwise by
 * drawing them. ProgramPicture tries the double-size file on a dense screen, then the ordinary
 * shipped file, then a numbered bitmap, and last calls DrawnPicture. The helpers paint in units of
 * a 32 by 32 square, or of a 60 by 20 strip for the toolbar, and DrawnPicture scales the painter
 * for them. Pictures are read or drawn again at each call; the busy cursors alone are kept.
 */
#include "ui/kit/pictures.h"

#include "base/program_dir.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace sl::ui {
namespace {

QImage blank(int w, int h, QColor fill = Qt::transparent) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// The circle spans 2.5 to 29.5, and half of the 1.5 pen reaches out to 1.75 and 30.25, so the
// outline stays inside the 32-unit square. The letter is built from a dot, a stem and two serifs
// without a pen, which would thicken them.
void drawInformation(QPainter& p) {
    p.setPen(QPen(QColor(0, 0, 128), 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 200));
    p.drawEllipse(QRectF(14, 7, 4.5, 4.5));
    p.drawRect(QRectF(14, 13.5, 4.5, 11));
    p.drawRect(QRectF(12, 13.5, 3, 2));
    p.drawRect(QRectF(12, 23, 8.5, 2));
}

void drawExclamation(QPainter& p) {
    QPainterPath tri;
    tri.moveTo(16, 2.5);
    tri.lineTo(30, 28.5);
    tri.lineTo(2, 28.5);
    tri.closeSubpath();
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(255, 255, 0));
    p.drawPath(tri);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(14.5, 10, 3, 10));
    p.drawRect(QRectF(14.5, 22.5, 3, 3));
}

void drawStop(QPainter& p) {
    p.setPen(QPen(QColor(128, 0, 0), 1.5));
    p.setBrush(QColor(255, 0, 0));
    p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(QPointF(11, 11), QPointF(21, 21));
    p.drawLine(QPointF(21, 11), QPointF(11, 21));
}

void drawProgramIcon(QPainter& p) {
    // A globe woven with threads: the site and its pages.
    p.setPen(QPen(QColor(0, 0, 128), 1.5));
    p.setBrush(QColor(0, 128, 192));
    p.drawEllipse(QRectF(3.5, 3.5, 25, 25));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.drawEllipse(QRectF(10, 3.5, 12, 25));
    p.drawLine(QPointF(16, 3.5), QPointF(16, 28.5));
    p.drawLine(QPointF(4, 16), QPointF(28, 16));
    p.drawLine(QPointF(6, 10), QPointF(26, 10));
    p.drawLine(QPointF(6, 22), QPointF(26, 22));
    // The thread is drawn last so that it lies across the globe and sticks out on both sides.
    p.setPen(QPen(QColor(255, 200, 0), 2));
    p.drawLine(QPointF(2, 27), QPointF(30, 5));
}

void drawPage(QPainter& p, const QRectF& r) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    // Gives as many lines, 3 apart from 4 below the top, as stay more than 2 above the bottom
    // edge. A page 25 high gets ceil(19 / 3) = 7 lines, the last at 22; one 15 high gets 3.
    const int lines = std::max(0, static_cast<int>(std::ceil((r.height() - 6) / 3)));
    for (int i = 0; i < lines; ++i) {
        const double y = r.top() + 4 + 3.0 * i;
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    }
}

void drawMessagesIcon(QPainter& p) {
    drawPage(p, QRectF(5.5, 3.5, 21, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0));
    // Covers the page's second text line, which runs at 3.5 + 4 + 3 = 10.5.
    p.drawRect(QRectF(8, 9, 16, 2));
}

// The message window's buttons: reload, save, reset.
void drawMessageToolbar(QPainter& p) {
    // Reload: a circular arrow.
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // runs from 60 to 330 degrees, and the arrowhead below sits at its 60-degree end.
    p.drawArc(QRectF(4, 4, 12, 12), 60 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 0));
    QPainterPath head;
    head.moveTo(13, 1);
    head.lineTo(17, 6);
    head.lineTo(11, 7);
    head.closeSubpath();
    p.drawPath(head);
    // Save: a disk.
    p.translate(20, 0);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0, 0, 128));
    p.drawRect(QRectF(3.5, 3.5, 13, 13));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 3.5, 7, 5));
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(QRectF(6.5, 11.5, 7, 5));
    // Reset: a page crossed out.
    p.translate(20, 0);
    drawPage(p, QRectF(4.5, 2.5, 11, 15));
    p.setPen(QPen(QColor(255, 0, 0), 2));
    p.drawLine(QPointF(5, 8), QPointF(15, 16));
    p.drawLine(QPointF(15, 8), QPointF(5, 16));
}

// The session kinds: a globe for FTP, a terminal for Telnet, a page with a
// link for HTTP and an arrow into the globe for an upload.
void drawSession(QPainter& p, int number) {
    p.setPen(QPen(Qt::black, 1));
    if (number == kPictureSessionTelnet) {
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(QRectF(3.5, 5.5, 25, 19));
        p.setBrush(Qt::black);
        p.drawRect(QRectF(6.5, 8.5, 19, 13));
        p.setPen(QPen(QColor(0, 255, 0), 1));
        p.drawLine(QPointF(8, 11), QPointF(14, 11));
        p.drawLine(QPointF(8, 14), QPointF(18, 14));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(128, 128, 128));
        p.drawRect(QRectF(9.5, 24.5, 13, 3));
        return;
    }
    if (number == kPictureSessionHttp) {
        drawPage(p, QRectF(6.5, 3.5, 19, 25));
        p.setPen(QPen(QColor(0, 0, 255), 2));
        p.drawLine(QPointF(9, 21), QPointF(23, 21));
        return;
    }
    // FTP and upload share this globe; the upload then gets its arrow on top.
    p.setBrush(QColor(0, 128, 192));
    p.drawEllipse(QRectF(5.5, 5.5, 21, 21));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(11, 5.5, 10, 21));
    p.drawLine(QPointF(6, 16), QPointF(26, 16));
    if (number == kPictureSessionUpload) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 200, 0));
        QPainterPath arrow;
        arrow.moveTo(16, 1);
        arrow.lineTo(23, 9);
        arrow.lineTo(19, 9);
        arrow.lineTo(19, 15);
        arrow.lineTo(13, 15);
        arrow.lineTo(13, 9);
        arrow.lineTo(9, 9);
        arrow.closeSubpath();
        p.drawPath(arrow);
    }
}

void drawBusyFrame(QPainter& p, int frame) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(4.5, 4.5, 23, 23));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    // Each frame fills the next quarter clockwise, hence the negative span: frame 0 runs from
    // twelve to three o'clock, frame 1 from three to six.
    p.drawPie(QRectF(5, 5, 22, 22), (90 - 90 * frame) * 16, -90 * 16);
}

}  // namespace

// A number that is not listed below gives a null image. A new picture needs both an entry in that
// test and a case in the switch, else it is not drawn or comes out as a busy frame.
QImage DrawnPicture(int number, qreal ratio) {
    QImage img;
    // The toolbar strip is cut into cells of its height: it stays at one ratio.
    if (number == kPictureMessageToolbar) ratio = 1.0;
    ratio = std::max<qreal>(1.0, ratio);
    // A ratio of 1.5 gives 48 pixels a side.
    const int side = qRound(32 * ratio);
    if (number == kPictureMessageToolbar) {
        img = blank(60, 20, QColor(192, 192, 192));
    } else if (number == kPictureInformation || number == kPictureExclamation || number == kPictureStop ||
               number == kPictureProgramIcon || number == kPictureMessagesIcon ||
               (number >= kPictureSessionFtp && number <= kPictureSessionUpload) ||
               (number >= kPictureBusyFirst && number < kPictureBusyFirst + 4)) {
        img = blank(side, side);
    } else {
        return img;
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The image still has a device pixel ratio of one here, so the scaling is done by hand.
    // Setting the ratio before painting would make QPainter scale a second time.
    p.scale(ratio, ratio);
    switch (number) {
        case kPictureInformation: drawInformation(p); break;
        case kPictureExclamation: drawExclamation(p); break;
        case kPictureStop: drawStop(p); break;
        case kPictureProgramIcon: drawProgramIcon(p); break;
        case kPictureMessagesIcon: drawMessagesIcon(p); break;
        case kPictureMessageToolbar: drawMessageToolbar(p); break;
        case kPictureSessionFtp:
        case kPictureSessionTelnet:
        case kPictureSessionHttp:
        case kPictureSessionUpload: drawSession(p, number); break;
        default: drawBusyFrame(p, number - kPictureBusyFirst); break;
    }
    p.end();
    if (number == kPictureMessageToolbar) return WithDisabledCells(img, 3);
    // Makes 48 pixels at ratio 1.5 count as 32 logical ones, so the picture keeps its size on the
    // screen.
    img.setDevicePixelRatio(ratio);
    return img;
}

namespace {
// The shipped file of a picture number in the program directory's res/.
QString shippedName(int number) {
    switch (number) {
        case kPictureProgramIcon: return QStringLiteral("icon_app_32.png");
        case kPictureMessagesIcon: return QStringLiteral("icon_messages_32.png");
        case kPictureMessageToolbar: return QStringLiteral("toolbar_messages.png");
        case kPictureInformation: return QStringLiteral("msg_info.png");
        case kPictureExclamation: return QStringLiteral("msg_warning.png");
        case kPictureStop: return QStringLiteral("msg_stop.png");
        case kPictureSessionFtp: return QStringLiteral("icon_ftp_32.png");
        case kPictureSessionTelnet: return QStringLiteral("icon_telnet_32.png");
        case kPictureSessionHttp: return QStringLiteral("icon_http_32.png");
        case kPictureSessionUpload: return QStringLiteral("icon_upload_32.png");
        default: break;
    }
    if (number >= kPictureBusyFirst && number < kPictureBusyFirst + 4)
        return QStringLiteral("cursor_busy_%1.png").arg(number - kPictureBusyFirst);
    // An empty name tells the callers that no file is shipped for this number.
    return QString();
}
}  // namespace

namespace {
// The shipped file of a picture number at twice the pixels.
QString largeShippedName(int number) {
    QString name = shippedName(number);
    if (name.endsWith(QStringLiteral("_32.png")))
        return name.replace(QStringLiteral("_32.png"), QStringLiteral("_64.png"));
    if (name.startsWith(QStringLiteral("msg_"))) return name.replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
    return QString();
}
}  // namespace

QImage ProgramPicture(int number, qreal ratio) {
    // The parts are joined without a separator, so the directory must end with one.
    const QString dir = QString::fromStdString(ProgramDirectory());
    if (ratio > 1.0) {
        if (const QString large = largeShippedName(number);
            !large.isEmpty() && QFile::exists(dir + QStringLiteral("res/") + large)) {
            QImage img(dir + QStringLiteral("res/") + large);
            if (!img.isNull()) {
                // The ratio is 2 whatever the screen's own is, because it describes the file: 64
                // pixels then measure 32 logical ones, also on a screen of ratio 1.5.
                img.setDevicePixelRatio(2.0);
                return img;
            }
        }
    }
    QStringList candidates;
    if (QString name = shippedName(number); !name.isEmpty()) candidates << dir + QStringLiteral("res/") + name;
    const QString base = dir + QStringLiteral("bitmaps/") + QString::number(number);
    candidates << base + QStringLiteral(".bmp") << base + QStringLiteral(".png");
    for (const QString& path : candidates) {
        if (QFile::exists(path)) {
            QImage img(path);
            // A file that exists but cannot be decoded gives a null image, and the next candidate
            // is tried. A picture returned here stays at ratio one.
            if (!img.isNull()) return img;
        }
    }
    return DrawnPicture(number, ratio);
}

// Cells are squares of the strip's height. The result is twice as wide, with the normal cells on
// the left and their disabled look on the right: three cells of 20 give 120 by 20.
QImage WithDisabledCells(const QImage& strip, int cells) {
    const int cell = strip.height();
    QImage out(cell * cells * 2, cell, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(QPoint(0, 0), strip, QRect(0, 0, cell * cells, cell));
    p.end();
    // Disabled: every drawn pixel becomes the dark grey of a shadow, with a
    // white one below and to the right, as disabled buttons look.
    QImage source = strip.copy(0, 0, cell * cells, cell).convertToFormat(QImage::Format_ARGB32);
    const QColor face(192, 192, 192);
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell * cells; ++x) {
            QColor c = QColor::fromRgba(source.pixel(x, y));
            // Pixels that are mostly transparent or exactly the button face's grey are background
            // and stay transparent in the disabled half.
            if (c.alpha() < 128 || c == face) continue;
            int left = cell * cells + x;
            // With three cells of 20, a drawn pixel at (5, 7) puts grey at (65, 7) and white at
            // (66, 8). Rows run downwards, so where the next row has a drawn pixel of its own, its
            // grey replaces this white.
            if (x + 1 < cell * cells && y + 1 < cell) out.setPixel(left + 1, y + 1, qRgb(255, 255, 255));
            out.setPixel(left, y, qRgb(128, 128, 128));
        }
    return out;
}

// Gives a null image when the file is missing or cannot be read; no picture is drawn in its place.
QImage LogoPicture() {
    QString path = QString::fromStdString(ProgramDirectory()) + QStringLiteral("LOGO.BMP");
    if (!QFile::exists(path)) return QImage();
    return QImage(path);
}

// The first call loads all four frames and later ones only pick. It must come after the GUI
// application exists, since QCursor and QPixmap need it. The hot spot is the top-left corner,
// where QCursor would otherwise take the centre.
QCursor BusyCursorFrame(int frame) {
    static QCursor frames[4];
    static bool loaded = false;
    if (!loaded) {
        for (int i = 0; i < 4; ++i)
            frames[i] = QCursor(QPixmap::fromImage(ProgramPicture(kPictureBusyFirst + i)), 0, 0);
        loaded = true;
    }
    // C++ keeps the sign in a remainder, so 4 is added before the second one: frame -1 gives 3,
    // frame 6 gives 2. A running counter can be passed as it is.
    return frames[((frame % 4) + 4) % 4];
}

}  // namespace sl::ui
