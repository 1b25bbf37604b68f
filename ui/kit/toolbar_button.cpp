/*
 * Draws a button in one of three forms: a separator line, a colour swatch or a cell of the shared
 * picture strip. Pressed, enabled and hovered states only choose edges, insets and the picture.
 */
#include "ui/kit/toolbar_button.h"

#include "ui/kit/draw.h"

#include <QPainter>

namespace sl::ui {

// A null hint becomes an empty string, since std::string must not be built from a null pointer.
CTBButton::CTBButton(const ToolbarEntry& e, const QRect& rect)
    : image_(e.image),
      disabledImage_(e.disabledImage),
      command_(e.command),
      style_(e.style),
      hint_(e.hint ? e.hint : ""),
      rect_(rect) {}

void CTBButton::Draw(QPainter& p, const QImage& bitmap, bool hovered) const {
    p.fillRect(rect_, LightGrey());
    if (isSeparator()) {
        QRect line = rect_.adjusted(3, 1, -3, -1);
        DrawEdge(p, line, Edge::Etched, kSideLeft);
        return;
    }
    QRect r = rect_;
    if (pressed_) r = DrawEdge(p, r, Edge::Sunken);
    if (style_ & kButtonSwatch) {
        int inset = pressed_ ? 1 : 3;
        p.fillRect(r.adjusted(inset, inset, -inset, -inset), swatch_);
    } else {
        if (!pressed_) r = r.adjusted(2, 2, -2, -2);
        int picture = enabled_ ? image_ : disabledImage_;
        if (picture >= 0 && !bitmap.isNull()) {
            // A strip marked with a ratio holds its cells in that many pixels.
            const int cell = qRound(kPicture * bitmap.devicePixelRatio());
            // The source is in the strip's own pixels, the target in logical ones: at ratio 2 a
            // cell is 40 wide and picture 3 starts at x = 120.
            p.drawImage(QRectF(r.left() + 1, r.top() + 1, kPicture, kPicture), bitmap,
                        QRectF(picture * cell, 0, cell, cell));
        }
    }
    if (hovered) DrawEdge(p, rect_, Edge::RaisedOuter);
}

}  // namespace sl::ui
