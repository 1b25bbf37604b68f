// The bar of the status window. Each SetProgress draws over what is already
// there, as the bar has always done: a bar drawn for a larger position stays
// visible until the position returns to 0, and a position beyond the range
// leaves the drawing as it was.
#pragma once

#include <QImage>
#include <QWidget>

namespace sl::ui {

class CProgressBarView : public QWidget {
    Q_OBJECT
public:
    explicit CProgressBarView(QWidget* parent);
    void SetProgress(long done, long total);
    long position() const { return position_; }
    long range() const { return range_; }
    // What the bar shows now.
    const QImage& drawing() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void drawStep();
    QImage image_;
    long position_ = 0;
    long range_ = 0;
};

}  // namespace sl::ui
