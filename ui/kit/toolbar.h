// CToolbar: the button bar across the top of every frame window; its
// buttons (CTBButton), their hints and clicks are CButtonStrip's.
#pragma once

#include "ui/kit/button_strip.h"
#include "ui/kit/toolbar_button.h"

namespace sl::ui {

class CStatBar;

class CToolbar : public CButtonStrip {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;

    // The table is read once; its hint texts are copied. Buttons stand left
    // to right from x = 3; a gap entry adds 25 pixels.
    CToolbar(QWidget* parent, const QImage& bitmap, const ToolbarEntry* table, CStatBar* statusBar);

    // Places the toolbar across the top of the parent's client area.
    void Layout();

protected:
    void mousePressEvent(QMouseEvent*) override;
};

}  // namespace sl::ui
