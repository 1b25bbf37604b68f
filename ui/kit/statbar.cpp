/*
 * Paints a one-line strip with a sunken box for a text and, when the style asks for it, a second
 * one for coordinates. The setters store a value and request a repaint of its box; paintEvent
 * draws from the stored values using the same box functions. Nothing here follows a resize of the
 * parent, so Layout() has to be called again after one.
 */
#include "ui/kit/statbar.h"

#include "ui/kit/draw.h"
#include "ui/kit/font_scale.h"

#include <QPainter>

namespace sl::ui {

CStatBar::CStatBar(QWidget* parent, unsigned style) : QWidget(parent), style_(style) {
    setObjectName(QStringLiteral("KBN_STATBAR"));
    // Qt then skips erasing the background, so paintEvent must fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Layout();
}

int CStatBar::Height() { return FontScaled(26); }

void CStatBar::Layout() {
    if (QWidget* p = parentWidget()) setGeometry(0, p->height() - Height(), p->width(), Height());
}

QRect CStatBar::TextBox() const {
    int right = width() - 6;
    // At width 400 and an unscaled 80, the text box ends at x = 311 and the coordinates box covers
    // 314 to 393, leaving two pixels between them.
    if (style_ & kCoordinates) right -= FontScaled(80) + 2;
    return QRect(QPoint(6, 3), QPoint(right - 1, height() - 3));
}

QRect CStatBar::CoordinatesBox() const {
    if (!(style_ & kCoordinates)) return QRect();
    return QRect(QPoint(width() - 6 - FontScaled(80), 3), QPoint(width() - 7, height() - 3));
}

void CStatBar::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    update(TextBox());
}

void CStatBar::SetCoordinates(int x, int y) {
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    if (style_ & kCoordinates) update(CoordinatesBox());
}

void CStatBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), LightGrey());
    p.fillRect(QRect(0, 0, width(), 1), EdgeHighlight());
    p.setFont(SansTextFont(16));
    p.setPen(Qt::black);
    QRect box = DrawEdge(p, TextBox(), Edge::SunkenOuter);
    p.drawText(box.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromStdString(text_));
    if (style_ & kCoordinates) {
        QRect coords = DrawEdge(p, CoordinatesBox(), Edge::SunkenOuter);
        p.drawText(coords, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("%1, %2").arg(x_).arg(y_));
    }
}

}  // namespace sl::ui
