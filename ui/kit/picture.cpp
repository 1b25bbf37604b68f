/*
 * Keeps one picture together with the screen ratio it was fetched for, and paints it unscaled at
 * the top left. SetPicture also fixes the control's size, 32 by 32 when there is no picture.
 */
#include "ui/kit/picture.h"

#include "ui/kit/draw.h"
#include "ui/kit/pictures.h"
#include "ui/kit/screen_pixels.h"

#include <QPainter>

namespace sl::ui {

CPicture::CPicture(QWidget* parent, int pictureNumber, bool fillGrey) : QWidget(parent), fillGrey_(fillGrey) {
    SetPicture(pictureNumber);
}

void CPicture::SetPicture(int pictureNumber) {
    number_ = pictureNumber;
    ratio_ = ScreenRatio(this);
    image_ = ProgramPicture(pictureNumber, ratio_);
    setFixedSize(sizeHint());
    update();
}

QSize CPicture::sizeHint() const { return image_.isNull() ? QSize(32, 32) : LogicalSize(image_); }

void CPicture::paintEvent(QPaintEvent*) {
    // A window moved to a screen of another ratio takes the picture for it.
    if (ScreenRatio(this) != ratio_) {
        ratio_ = ScreenRatio(this);
        const QImage picture = ProgramPicture(number_, ratio_);
        // The control's size was fixed from the old picture, so one of another logical size is not
        // taken.
        if (LogicalSize(picture) == LogicalSize(image_)) image_ = picture;
    }
    QPainter p(this);
    if (fillGrey_) p.fillRect(rect(), LightGrey());
    if (!image_.isNull()) p.drawImage(QPoint(0, 0), image_);
}

}  // namespace sl::ui
