/*
 * Finds or makes images that carry a device pixel ratio, so that a painter shows them at their
 * logical size with the screen's full detail. The loaders return a null image, and the thumbnail
 * maker its input, when nothing sharper can be had, which leaves the caller a picture to fall back
 * on.
 */
#include "ui/kit/screen_pixels.h"

#include "base/program_dir.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace sl::ui {

qreal ScreenRatio(const QPaintDevice* device) {
    return device ? std::max<qreal>(1.0, device->devicePixelRatioF()) : 1.0;
}

// An image 64 pixels wide marked with ratio 2 counts as 32.
QSize LogicalSize(const QImage& picture) { return picture.deviceIndependentSize().toSize(); }

QImage LargeShippedPicture(const QString& stem) {
    const QString path =
        QString::fromStdString(ProgramDirectory()) + QStringLiteral("res/") + stem + QStringLiteral("@2x.png");
    if (!QFile::exists(path)) return QImage();
    QImage picture(path);
    if (!picture.isNull()) picture.setDevicePixelRatio(2.0);
    return picture;
}

QImage LargeShippedIcon(const QString& name, int size, qreal ratio) {
    if (!WantsLargePictures(ratio)) return QImage();
    const int pixels = qRound(size * ratio);
    const QString path = QString::fromStdString(ProgramDirectory()) + QStringLiteral("res/icon_") + name +
        QLatin1Char('_') + QString::number(pixels) + QStringLiteral(".png");
    // Results are kept by path for the whole run, null ones included, so a missing file is looked
    // for once and one added later goes unnoticed.
    static QHash<QString, QImage> loaded;
    if (auto it = loaded.constFind(path); it != loaded.constEnd()) return *it;
    QImage icon;
    if (QFile::exists(path)) icon.load(path);
    // The width must match exactly: size 16 at ratio 1.5 needs 24 pixels.
    if (!icon.isNull() && icon.width() == pixels)
        icon.setDevicePixelRatio(ratio);
    else
        icon = QImage();
    loaded.insert(path, icon);
    return icon;
}

QImage ScreenThumbnail(const std::string& path, const QImage& shown, qreal ratio) {
    if (!WantsLargePictures(ratio) || shown.isNull()) return shown;
    const QSize logical = LogicalSize(shown);
    // A 100 by 75 thumbnail at ratio 1.5 asks for 150 by 113; the lower limit of 1 keeps very thin
    // pictures from vanishing.
    const QSize wanted(std::max(1, qRound(logical.width() * ratio)), std::max(1, qRound(logical.height() * ratio)));
    // The reader shrinks with averaging (JPEG while it decodes); a picture it
    // cannot read keeps the thumbnail it has.
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(path)));
    // A stored rotation is not applied, as a quarter turn would swap the sides and fail the size
    // test below.
    reader.setAutoTransform(false);
    reader.setScaledSize(wanted);
    QImage picture = reader.read();
    if (picture.isNull() || picture.size() != wanted) return shown;
    picture.setDevicePixelRatio(ratio);
    return picture;
}

// A picture larger than the box gets a negative offset and hangs over both sides equally.
void DrawCentred(QPainter& painter, const QRect& box, const QImage& picture) {
    if (picture.isNull()) return;
    const QSize size = LogicalSize(picture);
    painter.drawImage(
        QPoint(box.left() + (box.width() - size.width()) / 2, box.top() + (box.height() - size.height()) / 2), picture);
}

}  // namespace sl::ui
