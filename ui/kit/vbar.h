// CVBar: the vertical splitter bar between two panes. Dragging it moves an
// outline; releasing makes the outline's left edge the new split position
// and asks the parent to lay out its panes again.
#pragma once

#include <QPointer>
#include <QWidget>

namespace sl::ui {

class CVBar : public QWidget {
    Q_OBJECT
public:
    explicit CVBar(QWidget* parent, int left = 170);

    int Left() const { return left_; }
    int Width() const { return kWidth; }
    void SetLeft(int left) { left_ = left; }
    bool dragging() const { return dragging_; }
    // The outline's rectangle in the parent while dragging.
    QRect outline() const;

    static constexpr int kWidth = 4;

signals:
    // The split position changed by a drag.
    void moved(int left);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int clamp(int left) const;
    int left_;
    bool dragging_ = false;
    int grabOffset_ = 0;
    int dragLeft_ = 0;
    QPointer<QWidget> outline_;
};

}  // namespace sl::ui
