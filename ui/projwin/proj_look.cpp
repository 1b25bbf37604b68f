/*
 * Supplies the colours, font and icons that the project views draw with. Icons go through one
 * path: a name is chosen from the entry kind, EntryIcon loads or draws the picture and keeps it
 * for the rest of the run, and CrispIcon fits it to the pixels of the screen. A missing or
 * unreadable icon file ends in a simple drawing, so callers get an image for any name.
 */
#include "ui/projwin/proj_look.h"

#include "app/cconfig.h"
#include "base/program_dir.h"
#include "project/cdoc_entry.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <QHash>
#include <QPainter>

namespace sl::ui::proj {

// Red sits in the lowest byte and the top byte is ignored: 0x000080FF gives red 255, green 128,
// blue 0.
QColor StoredColour(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QFont ListFont(const CConfig& config) {
    const ListFontSpec& wanted = config.values().listFont;
    QFont font;
    QStringList families;
    families << QString::fromStdString(wanted.face.str());
    if (wanted.face.str() == "MS Sans Serif")
        families << QStringLiteral("Microsoft Sans Serif") << QStringLiteral("Liberation Sans")
                 << QStringLiteral("DejaVu Sans");
    families << QStringLiteral("Sans Serif");
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    // A positive height is in points; a negative one in pixels.
    if (wanted.height > 0)
        font.setPointSize(wanted.height);
    else if (wanted.height < 0)
        font.setPixelSize(-wanted.height);
    else
        font.setPointSize(8);
    // Weights are reduced to two steps: 400 becomes normal and 700 becomes bold.
    font.setWeight(wanted.weight >= 600 ? QFont::Bold : QFont::Normal);
    return font;
}

namespace {

QImage drawnIcon(const std::string& name, int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Shapes are given on a 16-unit grid. For 32 pixels the scale is 2 and the pen is half a unit
    // wide, which still draws a line of one pixel.
    const double s = size / 16.0;
    p.scale(s, s);
    p.setPen(QPen(Qt::black, 1.0 / s));
    // Tests for a prefix, so "folder_open" gets the same drawing as "folder".
    if (name.rfind("folder", 0) == 0) {
        p.setBrush(QColor(255, 255, 128));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
    } else if (name.rfind("target", 0) == 0) {
        p.setBrush(QColor(0, 128, 192));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    } else if (name == "needs_publish") {
        p.setBrush(QColor(255, 0, 0));
        p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
    } else {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        QColor mark = name.rfind("html", 0) == 0 ? QColor(0, 0, 192)
            : name == "image"                    ? QColor(0, 160, 0)
            : name == "url"                      ? QColor(0, 128, 192)
                                                 : QColor(128, 128, 128);
        p.fillRect(QRectF(5, 5, 6, 2), mark);
        p.fillRect(QRectF(5, 9, 6, 2), mark);
    }
    return img;
}

}  // namespace

QImage EntryIcon(const std::string& name, int size) {
    static QHash<QString, QImage> loaded;
    // The key doubles as the end of the file name: "folder" at 16 gives "folder_16" and so
    // icon_folder_16.png.
    const QString key = QString::fromStdString(name) + QLatin1Char('_') + QString::number(size);
    auto it = loaded.find(key);
    if (it != loaded.end()) return *it;
    const QString path =
        QString::fromStdString(ProgramDirectory()) + QStringLiteral("res/icon_") + key + QStringLiteral(".png");
    QImage img;
    if (QFile::exists(path)) img.load(path);
    if (img.isNull()) img = drawnIcon(name, size);
    // The drawn replacement is kept too, so an icon file added later shows up only after a
    // restart.
    loaded.insert(key, img);
    return img;
}

QImage CrispIcon(const std::string& name, int size, qreal devicePixelRatio) {
    const qreal ratio = std::max<qreal>(1.0, devicePixelRatio);
    const int pixels = std::max(1, static_cast<int>(std::lround(size * ratio)));
    // The icon files come in 16, 32 and 64 pixels; other sizes scale the
    // nearest, whole multiples pixel for pixel.
    const int stored = pixels <= 16 ? 16 : pixels <= 32 ? 32 : 64;
    // At size 16 and ratio 1.5 the target is 24 pixels: the 32-pixel icon is taken and scaled down
    // smoothly. At ratio 2 the 32-pixel icon fits as it is.
    QImage img = EntryIcon(name, stored);
    if (img.width() != pixels)
        img = img.scaled(pixels, pixels, Qt::KeepAspectRatio,
                         pixels % stored == 0 ? Qt::FastTransformation : Qt::SmoothTransformation);
    // Makes the image count as `size` units wide when drawn. It changes this copy alone, not the
    // image held by EntryIcon.
    img.setDevicePixelRatio(ratio);
    return img;
}

std::string FolderRowIconName(int kind, bool selected) {
    const char* base = kind == kKindTarget ? "target" : kind == kKindFolder ? "folder" : "html";
    return selected ? std::string(base) + "_open" : std::string(base);
}

std::string DescriptionIconName(int kind) {
    switch (kind) {
        case kKindFolder: return "folder";
        case kKindImage: return "image";
        case kKindCgi: return "script";
        case kKindUnused: return "kind6";
        case kKindJava: return "java";
        case kKindUrl: return "url";
        case kKindInclude: return "include";
        default: return "file";
    }
}

std::string PictureIconName(int kind) {
    switch (kind) {
        case kKindFolder: return "folder";
        case kKindDocument: return "html";
        case kKindImage: return "image";
        case kKindCgi: return "script";
        case kKindMap: return "map";
        case kKindUnused: return "kind6";
        case kKindJava: return "java";
        case kKindUrl: return "url";
        case kKindInclude: return "include";
        // An empty name means that the kind has no icon here, unlike DescriptionIconName, which
        // falls back to "file".
        default: return "";
    }
}

}  // namespace sl::ui::proj
