/*
 * Keeps the bar as an image that each step draws into and paintEvent copies to the screen. A
 * resize carries the old drawing over unscaled into a new image. SetProgress repaints at once,
 * without waiting for the event loop.
 */
#include "ui/kit/progress_bar.h"

#include "ui/kit/draw.h"

#include <QPainter>

namespace sl::ui {

CProgressBarView::CProgressBarView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void CProgressBarView::resizeEvent(QResizeEvent*) {
    QImage fresh(size(), QImage::Format_RGB32);
    fresh.fill(LightGrey());
    QPainter p(&fresh);
    if (!image_.isNull()) p.drawImage(0, 0, image_);
    // The control's frame.
    DrawEdge(p, fresh.rect(), Edge::SunkenOuter);
    p.end();
    image_ = fresh;
}

void CProgressBarView::SetProgress(long done, long total) {
    position_ = done;
    range_ = total;
    drawStep();
    repaint();
}

void CProgressBarView::drawStep() {
    if (image_.isNull()) return;
    QPainter p(&image_);
    // The client rectangle shrunk by one pixel on every side, as right-exclusive edges.
    const int left = 1, top = 1, bottom = image_.height() - 1;
    int right = image_.width() - 1;
    if (right <= left || bottom <= top) return;
    if (position_ == 0) {
        p.fillRect(QRect(left, top, right - left, bottom - top), LightGrey());
    } else if (range_ != 0 && position_ <= range_) {
        // The product is taken in 64 bits because long may have only 32. For position 50 of 100 in
        // an image 202 wide, 50 * 201 / 100 - 1 = 99, so the part covers x 1 to 98.
        long long edge = static_cast<long long>(position_) * right / range_ - 1;
        if (edge < 3) edge = 3;
        if (edge > right) edge = right;
        QRect part(left, top, static_cast<int>(edge) - left, bottom - top);
        QRect inside = DrawEdge(p, part, Edge::SunkenOuter);
        p.fillRect(inside, Grey());
    }
}

void CProgressBarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

}  // namespace sl::ui
