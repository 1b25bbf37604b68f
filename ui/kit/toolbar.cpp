/*
 * Turns a table of entries into buttons with fixed rectangles, once, in the constructor, and hands
 * them to the strip base class. A left press is mapped to the button under it and passed to Click;
 * other mouse buttons do nothing.
 */
#include "ui/kit/toolbar.h"

#include <QMouseEvent>

namespace sl::ui {

CToolbar::CToolbar(QWidget* parent, const QImage& bitmap, const ToolbarEntry* table, CStatBar* statusBar)
    : CButtonStrip(parent, bitmap, statusBar, {HintPlace::OverLowerRight, false}) {
    setObjectName(QStringLiteral("KBN_TOOLBAR"));
    int x = 3;
    // A null table gives an empty bar. A push button, a gap and another push button stand at x = 3
    // and x = 3 + 26 + 25 = 54.
    for (const ToolbarEntry* e = table; e && e->image != kImageEnd; ++e) {
        if (e->image == kImageGap) {
            x += 25;
            continue;
        }
        // Either mark makes a separator, the same test as CTBButton::isSeparator.
        bool separator = e->image == kImageSeparator || (e->style & kButtonSeparator);
        int width = separator ? CTBButton::kSeparatorWidth : CTBButton::kSize;
        AddButton(*e, QRect(x, 3, width, CTBButton::kSize));
        x += width;
    }
    Layout();
}

void CToolbar::Layout() {
    if (QWidget* p = parentWidget()) setGeometry(0, 0, p->width(), kHeight);
}

void CToolbar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Click(ButtonAt(event->position().toPoint()));
}

}  // namespace sl::ui
