// CPicture: a control that fills itself light grey (or leaves the dialog's
// face) and copies a picture at its top-left corner at the picture's own size,
// in the pixels of the screen it is shown on.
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
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int number_;
    QImage image_;
    qreal ratio_ = 1.0;  // the screen ratio the picture was made for
    bool fillGrey_;
};

}  // namespace sl::ui
