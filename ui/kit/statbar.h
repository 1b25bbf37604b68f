// CStatBar: the status bar across the bottom of a frame window, with an
// optional box that shows two coordinates.
#pragma once

#include <QWidget>

#include <string>

namespace sl::ui {

class CStatBar : public QWidget {
    Q_OBJECT
public:
    // 26 pixels at the ordinary system font, grown with a larger one.
    static int Height();
    enum Style : unsigned {
        kPlain = 0,
        kCoordinates = 1
    };

    CStatBar(QWidget* parent, unsigned style);

    // Places the bar across the bottom of the parent's client area.
    void Layout();
    // Redraws only when the text changed.
    void SetText(const std::string& text);
    // Redraws the coordinates box only when they changed.
    void SetCoordinates(int x, int y);

    const std::string& text() const { return text_; }
    int x() const { return x_; }
    int y() const { return y_; }
    QRect TextBox() const;
    QRect CoordinatesBox() const;  // empty without the coordinates style

protected:
    void paintEvent(QPaintEvent*) override;

private:
    unsigned style_;
    std::string text_;
    int x_ = 0, y_ = 0;
};

}  // namespace sl::ui
