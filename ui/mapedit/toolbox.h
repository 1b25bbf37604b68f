// CToolbox: a vertical palette of toolbar buttons in a grid of 26 x 26
// cells, filled column by column in rows; a gap entry adds 6 pixels. Its
// hints stand beside the buttons; a right click or a double click sends a
// button's command as well.
#pragma once

#include "ui/kit/button_strip.h"
#include "ui/kit/toolbar_button.h"

namespace sl::ui {

class CStatBar;

class CToolbox : public CButtonStrip {
    Q_OBJECT
public:
    static constexpr int kCell = 26;
    CToolbox(QWidget* parent, const QImage& bitmap, const ToolbarEntry* table, int columns, CStatBar* statusBar);

    [[nodiscard]] int columns() const { return columns_; }
    [[nodiscard]] int Width() const { return 6 + kCell * columns_; }

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    int columns_;
};

}  // namespace sl::ui
