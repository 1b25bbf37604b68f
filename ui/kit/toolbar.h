// CToolbar and CTBButton: the button bar across the top of every frame
// window, drawn by the program in light grey with three-dimensional edges.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include "ui/kit/help_hint.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sl::ui {

class CStatBar;

enum ButtonStyle : std::uint16_t {
    kButtonPush = 1,
    kButtonRadio = 2,
    kButtonToggle = 4,
    kButtonSwatch = 8,         // a colour swatch instead of a picture
    kButtonGroupStart = 0x10,  // the first button of a radio group
    kButtonSeparator = 0x20,   // a separator line
};

// Picture numbers with a meaning of their own.
constexpr int kImageSeparator = -1;
constexpr int kImageGap = -2;  // 25 pixels of nothing
constexpr int kImageEnd = -3;  // ends a toolbar table

// One row of a frame's toolbar table; the table ends with image kImageEnd.
struct ToolbarEntry {
    int image;
    int disabledImage;
    int command;
    std::uint16_t style;
    const char* hint;  // hint and status-bar text; null or empty when absent
};

class CTBButton {
public:
    static constexpr int kSize = 26;
    static constexpr int kSeparatorWidth = 9;
    static constexpr int kPicture = 20;

    CTBButton(const ToolbarEntry& entry, const QRect& rect);

    bool isSeparator() const { return image_ == kImageSeparator || (style_ & kButtonSeparator); }
    int command() const { return command_; }
    std::uint16_t style() const { return style_; }
    const std::string& hint() const { return hint_; }
    const QRect& rect() const { return rect_; }
    bool pressed() const { return pressed_; }
    bool enabled() const { return enabled_; }
    QColor swatch() const { return swatch_; }
    void setPressed(bool on) { pressed_ = on; }
    void setEnabled(bool on) { enabled_ = on; }
    void setSwatch(const QColor& colour) { swatch_ = colour; }

    void Draw(QPainter& painter, const QImage& bitmap, bool hovered) const;

private:
    int image_;
    int disabledImage_;
    int command_;
    std::uint16_t style_;
    std::string hint_;
    QRect rect_;
    bool pressed_ = false;
    bool enabled_ = true;
    QColor swatch_ = Qt::black;
};

class CToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;

    // The table is read once; its hint texts are copied.
    CToolbar(QWidget* parent, const QImage& bitmap, const ToolbarEntry* table, CStatBar* statusBar);
    ~CToolbar() override;

    // Places the toolbar across the top of the parent's client area.
    void Layout();
    // Change the first button with that command and redraw it.
    void SetPressed(int command, bool on);
    void SetEnabled(int command, bool on);
    void SetSwatch(int command, const QColor& colour);

    int buttonCount() const { return static_cast<int>(buttons_.size()); }
    const CTBButton& button(int i) const { return buttons_.at(static_cast<std::size_t>(i)); }
    CTBButton* FindCommand(int command);
    // The button under a point of the toolbar (separators never count); -1: none.
    int ButtonAt(const QPoint& point) const;
    int hovered() const { return hovered_; }
    CHelpHint* hintWindow() const { return hint_; }

signals:
    // A button's command for the frame.
    void command(int command);
    // The frame should refresh its toolbar states (pressed, enabled).
    void refreshRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void hover(int index);
    void removeHint();
    void checkPointer();
    void redrawButton(int index);

    QImage bitmap_;
    std::vector<CTBButton> buttons_;
    CStatBar* status_;
    QPointer<CHelpHint> hint_;
    int hovered_ = -1;
    QTimer hintTimer_;
};

}  // namespace sl::ui
