// The rows of a toolbar table and CTBButton, one button of a toolbar or a
// toolbox, drawn by the program in light grey with three-dimensional edges.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <string>

class QPainter;

namespace sl::ui {

enum ButtonStyle : std::uint16_t {
    kButtonPush = 1,
    kButtonRadio = 2,
    kButtonToggle = 4,
    kButtonSwatch = 8,  // a colour swatch instead of a picture
    kButtonGroupStart = 0x10,  // the first button of a radio group
    kButtonSeparator = 0x20,  // a separator line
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

    [[nodiscard]] bool isSeparator() const { return image_ == kImageSeparator || (style_ & kButtonSeparator); }
    [[nodiscard]] int command() const { return command_; }
    [[nodiscard]] std::uint16_t style() const { return style_; }
    [[nodiscard]] const std::string& hint() const { return hint_; }
    [[nodiscard]] const QRect& rect() const { return rect_; }
    [[nodiscard]] bool pressed() const { return pressed_; }
    [[nodiscard]] bool enabled() const { return enabled_; }
    [[nodiscard]] QColor swatch() const { return swatch_; }
    void setPressed(bool on) { pressed_ = on; }
    void setEnabled(bool on) { enabled_ = on; }
    void setSwatch(const QColor& colour) { swatch_ = colour; }

    // `bitmap`: the strip of pictures, kPicture logical pixels a cell.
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

}  // namespace sl::ui
