/*
 * Loads a picture by number and paints the kept image, over light grey when asked for.
 */
#include "ui/kit/picture.h"

#include "ui/kit/draw.h"
#include "ui/kit/pictures.h"

#include <QPainter>

namespace sl::ui {

CPicture::CPicture(QWidget* parent, int pictureNumber, bool fillGrey) : QWidget(parent), fillGrey_(fillGrey) {
    SetPicture(pictureNumber);
}

void CPicture::SetPicture(int pictureNumber) {
    number_ = pictureNumber;
    image_ = ProgramPicture(pictureNumber);
    // sizeHint() reads image_, so the new picture has to be in place before this.
    setFixedSize(sizeHint());
    update();
}

void CPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (fillGrey_) p.fillRect(rect(), LightGrey());
    if (!image_.isNull()) p.drawImage(QPoint(0, 0), image_);
}

}  // namespace sl::ui
