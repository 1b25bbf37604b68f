// Pictures in the screen's own pixels. On a screen scaled by a ratio above
// one, a picture shown at a logical size is made with that many times the
// pixels and marked with the ratio, so the painter copies it pixel for pixel
// instead of blowing up a small one.
#pragma once

#include <QImage>
#include <QString>

#include <string>

class QPaintDevice;
class QPainter;
class QRect;

namespace sl::ui {

// The device's pixels per logical pixel, at least one.
[[nodiscard]] qreal ScreenRatio(const QPaintDevice* device);
// Whether pictures for this ratio come from the files with twice the pixels.
[[nodiscard]] inline bool WantsLargePictures(qreal ratio) { return ratio > 1.0; }
// A picture's size in logical pixels.
[[nodiscard]] QSize LogicalSize(const QImage& picture);

// res/<stem>@2x.png of the program directory, marked with ratio 2; a null
// image when it is missing or unreadable.
[[nodiscard]] QImage LargeShippedPicture(const QString& stem);

// res/icon_<name>_<pixels>.png for an icon of `size` logical pixels at the
// ratio (icons are shipped in 16, 32 and 64 pixels), marked with the ratio;
// a null image when the ratio is one or that file is missing.
[[nodiscard]] QImage LargeShippedIcon(const QString& name, int size, qreal ratio);

// The picture file scaled to the logical size of `shown` times the ratio and
// marked with the ratio: a thumbnail in the screen's pixels. `shown` itself
// when the ratio is one or the file cannot be read at that size.
[[nodiscard]] QImage ScreenThumbnail(const std::string& path, const QImage& shown, qreal ratio);

// Draws the picture centred in the box at its logical size.
void DrawCentred(QPainter& painter, const QRect& box, const QImage& picture);

}  // namespace sl::ui
