/*
 * Turns stored settings into Qt colours and fonts, and loads the pictures the program ships.
 * ShippedIcon asks for a larger icon suited to the screen ratio first and falls back to
 * ShippedPicture, whose static map keeps pictures by name for the rest of the run.
 */
#include "ui/resbrowser/look.h"

#include "app/cconfig.h"
#include "base/paths.h"
#include "base/program_dir.h"
#include "ui/kit/command_item.h"
#include "ui/kit/draw.h"
#include "ui/kit/screen_pixels.h"
#include "ui/kit/text.h"

#include <QAction>
#include <QFile>
#include <QFontInfo>
#include <QMenu>
#include <QPainter>

#include <map>

namespace sl::ui {

// Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor StoredColour(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QFont ListFont(const CConfig& config) {
    const ListFontSpec& spec = config.values().listFont;
    // The sign of the height is dropped and 0 means 8 points, which become (8 * 96 + 36) / 72 = 11
    // pixels; the 36 rounds to the nearest pixel.
    int points = spec.height > 0 ? spec.height : (spec.height < 0 ? -spec.height : 8);
    if (points > 72) points = 72;
    // Points at 96 dots per inch, as the pixel fonts of the kit are sized.
    QFont font = SansPixelFont(std::max(8, (points * 96 + 36) / 72));
    std::string face = spec.face.str();
    if (!face.empty() && face != "MS Sans Serif") {
        QFont wanted(ToQ(face));
        wanted.setPixelSize(font.pixelSize());
        // Qt substitutes a face that is not installed, so only an exact match replaces the kit's
        // font.
        if (QFontInfo(wanted).exactMatch()) font = wanted;
    }
    font.setWeight(spec.weight >= 600 ? QFont::Bold : QFont::Normal);
    return font;
}

QImage ShippedPicture(const std::string& name, int width, int height) {
    static std::map<std::string, QImage> loaded;
    auto it = loaded.find(name);
    if (it != loaded.end()) return it->second;
    QImage image;
    QString path = ToQ(ProgramDirectory() + "res/" + name);
    if (QFile::exists(path)) image.load(path);
    if (image.isNull()) {
        // The shipped file is missing: a plain page shape keeps the row readable.
        image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(QRect(width / 8, 0, width - width / 4 - 1, height - 1));
    }
    loaded.emplace(name, image);
    return image;
}

QImage ShippedIcon(const std::string& role, int size, qreal ratio) {
    if (QImage large = LargeShippedIcon(QString::fromStdString(role), size, ratio); !large.isNull()) return large;
    return ShippedPicture("icon_" + role + "_" + std::to_string(size) + ".png", size, size);
}

}  // namespace sl::ui
