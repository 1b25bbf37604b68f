// The transfer window's project bar. Each drawing goes over what is
// already there: a position of 1 first clears the bar to light grey; the
// filled part is done x width / total (the full width once done reaches
// total) and is drawn, when wider than 2 pixels, with a sunken frame and
// filled with grey RGB(128,128,128).
#pragma once

#include <QImage>
#include <QWidget>

namespace sl::ui {

class CProjectBar : public QWidget {
    Q_OBJECT
public:
    explicit CProjectBar(QWidget* parent);
    // Both below 1 count as 1; done is limited to total.
    void Draw(long total, long done);
    const QImage& drawing() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void fitImage();
    QImage image_;
};

}  // namespace sl::ui
