/*
 * Paints borders from one-pixel rings and supplies the fonts and disabled text colours that go
 * with them. DrawEdge() picks the colours for a style and calls drawRing() once or twice; each
 * call returns the rectangle inside its ring, which is where the next ring or the caller's content
 * goes. The font functions all end in pixelFont() and differ in families and in whether the size
 * is scaled.
 */
#include "ui/kit/draw.h"

#include "ui/kit/font_scale.h"

#include <QPainter>
#include <QPalette>

namespace sl::ui {
namespace {

// One ring of a border: top and left in one colour, bottom and right in another.
QRect drawRing(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight, unsigned sides) {
    // An empty rectangle comes back unchanged, so a second ring on a tiny area draws nothing.
    if (r.width() <= 0 || r.height() <= 0) return r;
    QRect inner = r;
    // Only the sides asked for are drawn and inset. With all four, a 10x10 area at (0,0) leaves
    // (1,1) to (8,8).
    if (sides & kSideTop) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        inner.setTop(inner.top() + 1);
    }
    if (sides & kSideLeft) {
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        inner.setLeft(inner.left() + 1);
    }
    // Bottom and right are filled after top and left, so they own the shared top-right and
    // bottom-left corner pixels. Another order would change the corners.
    if (sides & kSideBottom) {
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        inner.setBottom(inner.bottom() - 1);
    }
    if (sides & kSideRight) {
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
        inner.setRight(inner.right() - 1);
    }
    return inner;
}

QFont pixelFont(const QStringList& families, int pixels, QFont::StyleHint hint) {
    QFont f;
    f.setFamilies(families);
    // The hint guides Qt's choice when none of the listed families is installed.
    f.setStyleHint(hint);
    f.setPixelSize(pixels);
    f.setWeight(QFont::Normal);
    return f;
}

}  // namespace

void KeepDisabledTextReadable(QPalette& palette) {
    // Only the Disabled group is changed; active and inactive colours stay as they were.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, DisabledText());
}

QRect DrawEdge(QPainter& p, const QRect& rect, Edge edge, unsigned sides) {
    switch (edge) {
        case Edge::RaisedOuter: return drawRing(p, rect, EdgeHighlight(), EdgeShadow(), sides);
        case Edge::SunkenOuter: return drawRing(p, rect, EdgeShadow(), EdgeHighlight(), sides);
        case Edge::Raised: {
            // Two nested rings: a 20x20 rectangle with all sides leaves 16x16 for the content.
            QRect r = drawRing(p, rect, EdgeLight(), EdgeDarkShadow(), sides);
            return drawRing(p, r, EdgeHighlight(), EdgeShadow(), sides);
        }
        case Edge::Sunken: {
            QRect r = drawRing(p, rect, EdgeShadow(), EdgeHighlight(), sides);
            return drawRing(p, r, EdgeDarkShadow(), EdgeLight(), sides);
        }
        case Edge::Etched: {
            QRect r = drawRing(p, rect, EdgeShadow(), EdgeHighlight(), sides);
            // The inner ring swaps the outer ring's colours, which makes the border look like a
            // groove rather than a step.
            return drawRing(p, r, EdgeHighlight(), EdgeShadow(), sides);
        }
    }
    return rect;
}

QFont SansPixelFont(int pixels) {
    // Families are tried in this order, so the preferred face comes first and the generic name
    // last.
    return pixelFont({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "DejaVu Sans", "Sans Serif"}, pixels,
                     QFont::SansSerif);
}

QFont SerifPixelFont(int pixels) {
    return pixelFont({"Times New Roman", "Liberation Serif", "DejaVu Serif", "Serif"}, pixels, QFont::Serif);
}

QFont MonoPixelFont(int pixels) {
    return pixelFont({"Courier", "Courier New", "Liberation Mono", "DejaVu Sans Mono", "Monospace"}, pixels,
                     QFont::TypeWriter);
}

// These three pass the size through FontScaled() first; the PixelFont versions above take it
// exactly as given.
QFont SansTextFont(int pixels) { return SansPixelFont(FontScaled(pixels)); }
QFont SerifTextFont(int pixels) { return SerifPixelFont(FontScaled(pixels)); }
QFont MonoTextFont(int pixels) { return MonoPixelFont(FontScaled(pixels)); }

}  // namespace sl::ui
