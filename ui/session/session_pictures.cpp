#include "ui/session/session_pictures.h"

#include "base/program_dir.h"
#include "ui/kit/screen_pixels.h"
#include "ui/session/list_entry.h"

#include <QFile>
#include <QHash>
#include <QPainter>

namespace sl::ui {
namespace {

QImage shipped(const QString& name) {
    // res/ is appended directly, so ProgramDirectory() has to end with a separator.
    const QString path = QString::fromStdString(ProgramDirectory()) + QStringLiteral("res/") + name;
    if (!QFile::exists(path)) return QImage();
    return QImage(path);
}

QImage drawnIcon(int number) {
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(Qt::black);
    if (number == kIconDirectory || number == kIconParent) {
        p.setBrush(QColor(255, 224, 96));
        // drawRect with a one-pixel pen paints one pixel beyond the given size: this outline
        // covers columns 1 to 14 and rows 4 to 13 of the 16 x 16 image.
        p.drawRect(1, 4, 13, 9);
        p.drawRect(1, 2, 5, 2);
        if (number == kIconParent) {
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(8, 11, 8, 6);
            p.drawLine(5, 8, 8, 5);
            p.drawLine(11, 8, 8, 5);
        }
    } else if (number == kIconFile || number == kIconProgram) {
        p.setBrush(Qt::white);
        p.drawRect(3, 1, 9, 13);
        if (number == kIconProgram) p.fillRect(5, 4, 5, 3, QColor(0, 0, 160));
    } else {
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(1, 5, 13, 6);
        p.fillRect(10, 7, 2, 2, number == kIconNetworkDrive ? QColor(0, 128, 0) : QColor(0, 200, 0));
    }
    return img;
}

QString iconFile(int number) {
    switch (number) {
        case kIconNetworkDrive: return QStringLiteral("drive_network");
        case kIconFloppy: return QStringLiteral("drive_floppy");
        case kIconRemovable: return QStringLiteral("drive_removable");
        case kIconFixed: return QStringLiteral("drive_fixed");
        case kIconCdrom: return QStringLiteral("drive_cdrom");
        case kIconDirectory: return QStringLiteral("folder");
        case kIconProgram: return QStringLiteral("program");
        case kIconParent: return QStringLiteral("parent");
        default: return QStringLiteral("file");
    }
}

// x is the left edge of a 20-pixel cell. For x = 20 the boxes start at columns 23 and 31, and the
// line for a connected plug bridges the gap at column 30.
void drawPlug(QPainter& p, int x, bool connected, bool enabled) {
    QColor c = enabled ? (connected ? QColor(0, 160, 0) : QColor(192, 0, 0)) : QColor(128, 128, 128);
    p.setPen(QPen(enabled ? Qt::black : QColor(128, 128, 128), 1));
    p.setBrush(c);
    p.drawRect(x + 3, 7, 6, 6);
    p.drawRect(x + 11, 7, 6, 6);
    if (connected) p.drawLine(x + 9, 10, x + 11, 10);
}

}  // namespace

QImage ListIconPicture(int number, qreal ratio) {
    if (QImage large = LargeShippedIcon(iconFile(number), 16, ratio); !large.isNull()) return large;
    static QHash<int, QImage> cache;
    auto it = cache.find(number);
    if (it != cache.end()) return *it;
    QImage img = shipped(QStringLiteral("icon_%1_16.png").arg(iconFile(number)));
    if (img.isNull()) img = drawnIcon(number);
    cache.insert(number, img);
    return img;
}

QImage SessionToolbarPicture() {
    QImage img = shipped(QStringLiteral("toolbar_session.png"));
    // The strip needs four cells of 20 pixels; a narrower file counts as missing.
    if (!img.isNull() && img.width() >= 80) return img;
    img = QImage(80, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    drawPlug(p, 0, true, true);
    drawPlug(p, 20, false, true);
    drawPlug(p, 40, true, false);
    drawPlug(p, 60, false, false);
    return img;
}

QImage SessionWindowIcon(int number) {
    // Every number but 5 gets the FTP icon.
    QImage img = shipped(number == 5 ? QStringLiteral("icon_telnet_32.png") : QStringLiteral("icon_ftp_32.png"));
    if (!img.isNull()) return img;
    img = QImage(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(number == 5 ? Qt::black : QColor(0, 128, 192));
    return img;
}

}  // namespace sl::ui
