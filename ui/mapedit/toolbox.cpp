/*
 * Arranges tool buttons in a grid from a table and turns mouse presses on them into commands.
 */
#include "ui/mapedit/toolbox.h"

#include <QMouseEvent>

#include <algorithm>

namespace sl::ui {

// Columns below 1 count as 1, or a row would never end. With two columns the third button goes to
// y = 3 + kCell; a gap entry ends a started row and adds 6 pixels.
CToolbox::CToolbox(QWidget* parent, const QImage& bitmap, const ToolbarEntry* table, int columns, CStatBar* statusBar)
    : CButtonStrip(parent, bitmap, statusBar, {HintPlace::BesideTopRight, true}), columns_(std::max(1, columns)) {
    setObjectName(QStringLiteral("KBN_TOOLBOX"));
    int column = 0, y = 3;
    for (const ToolbarEntry* e = table; e && e->image != kImageEnd; ++e) {
        if (e->image == kImageGap) {
            if (column > 0) {
                column = 0;
                y += kCell;
            }
            y += 6;
            continue;
        }
        AddButton(*e, QRect(3 + column * kCell, y, kCell, kCell));
        if (++column == columns_) {
            column = 0;
            y += kCell;
        }
    }
}

void CToolbox::mousePressEvent(QMouseEvent* event) {
    const int index = ButtonAt(event->position().toPoint());
    if (index < 0) return;
    // The right button sends the command at once, without going through Click, and only for an
    // enabled button.
    if (event->button() == Qt::RightButton) {
        if (button(index).enabled()) emit command(button(index).command());
        return;
    }
    if (event->button() == Qt::LeftButton) Click(index);
}

void CToolbox::mouseDoubleClickEvent(QMouseEvent* event) {
    const int index = ButtonAt(event->position().toPoint());
    if (index >= 0 && button(index).enabled()) emit command(button(index).command());
}

}  // namespace sl::ui
