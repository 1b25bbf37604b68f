// CButtonStrip: what the toolbar and the map editor's toolbox share. A
// strip of CTBButtons drawn on light grey with a raised edge; the button
// under the pointer is raised, its hint goes to the status bar and into a
// CHelpHint beside it, and a timer takes the hint away once the pointer has
// left the strip without a move over it; left clicks push, toggle or
// choose within a radio group as the button's style says.
#pragma once

#include "ui/kit/help_hint.h"
#include "ui/kit/toolbar_button.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace sl::ui {

class CStatBar;

class CButtonStrip : public QWidget {
    Q_OBJECT
public:
    // Where the hint window stands.
    enum class HintPlace {
        OverLowerRight,  // its corner 4 pixels inside the button's lower right (a toolbar)
        BesideTopRight,  // 4 pixels right of and below the button's top right (a toolbox)
    };
    struct Behaviour {
        HintPlace hintPlace = HintPlace::OverLowerRight;
        // The status bar is emptied when the pointer leaves the strip.
        bool clearStatusOnLeave = false;
    };

    ~CButtonStrip() override;

    // Change the first button with that command (separators never count) and redraw it.
    void SetPressed(int command, bool on);
    void SetEnabled(int command, bool on);
    void SetSwatch(int command, const QColor& colour);
    // The same strip at twice the pixels (marked with ratio 2), drawn on
    // screens scaled above one; a null image keeps the normal strip.
    void SetLargePictures(const QImage& strip);

    [[nodiscard]] int buttonCount() const { return static_cast<int>(buttons_.size()); }
    [[nodiscard]] const CTBButton& button(int i) const { return buttons_.at(static_cast<std::size_t>(i)); }
    [[nodiscard]] CTBButton* FindCommand(int command);
    // The button under a point of the strip (separators never count); -1: none.
    [[nodiscard]] int ButtonAt(const QPoint& point) const;
    [[nodiscard]] int hovered() const { return hovered_; }
    [[nodiscard]] CHelpHint* hintWindow() const { return hint_; }

signals:
    // A button's command for the frame.
    void command(int command);
    // The frame should refresh its button states (pressed, enabled).
    void refreshRequested();

protected:
    CButtonStrip(QWidget* parent, const QImage& bitmap, CStatBar* statusBar, Behaviour behaviour);

    void AddButton(const ToolbarEntry& entry, const QRect& rect);
    CTBButton& buttonAt(int index) { return buttons_[static_cast<std::size_t>(index)]; }
    // A left click on a button: nothing when it is disabled; a push button
    // shows pressed while its command runs, a toggle button flips, a radio
    // button is pressed (and the others of its group released) unless it
    // already is. Each sends its command.
    void Click(int index);

    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void hover(int index);
    void removeHint();
    void checkPointer();
    void redrawButton(int index);
    [[nodiscard]] QPoint hintCorner(const CTBButton& button) const;

    QImage bitmap_;
    QImage large_;
    std::vector<CTBButton> buttons_;
    CStatBar* status_;
    Behaviour behaviour_;
    QPointer<CHelpHint> hint_;
    int hovered_ = -1;
    QTimer hintTimer_;
};

}  // namespace sl::ui
