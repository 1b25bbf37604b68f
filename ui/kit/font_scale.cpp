/*
 * Takes the application font's height in pixels, divides it by that of the ordinary font and
 * multiplies pixel measures by the result.
 */
#include "ui/kit/font_scale.h"

#include <QApplication>
#include <QFont>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace sl::ui {
namespace {

constexpr double kOrdinaryPixels = 10.0 * 96.0 / 72.0;

// The application font's height in pixels as the screen shows it.
double applicationFontPixels() {
    const QFont font = QApplication::font();
    // A font set in points reports -1 here and is converted: 12 points at 96 dpi are 16 pixels, a
    // scale of 1.2.
    if (font.pixelSize() > 0) return font.pixelSize();
    double dpi = 96.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) dpi = screen->logicalDotsPerInchY();
    return font.pointSizeF() * dpi / 72.0;
}

}  // namespace

double SystemFontScale() { return std::max(1.0, applicationFontPixels() / kOrdinaryPixels); }

int FontScaled(int pixels) { return static_cast<int>(std::lround(pixels * SystemFontScale())); }

}  // namespace sl::ui
