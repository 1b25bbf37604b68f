// CPicture: a control that fills itself light grey (or leaves the dialog's
// face) and copies a picture at its top-left corner at the picture's own size.
#pragma once

#include <QImage>
#include <QWidget>

namespace sl::ui {

class CPicture : public QWidget {
    Q_OBJECT
public:
    CPicture(QWidget* parent, int pictureNumber, bool fillGrey);
    int pictureNumber() const { return number_; }
    const QImage& image() const { return image_; }
    void SetPicture(int pictureNumber);
    QSize sizeHint() const override { return image_.isNull() ? QSize(32, 32) : image_.size(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int number_;
    QImage image_;
    bool fillGrey_;
};

}  // namespace sl::ui
