/*
 * Draws each step of the bar into a kept image, which paintEvent copies to the screen. fitImage
 * matches that image to the control's size, keeping the old drawing unscaled, and runs before a
 * step as well as on a resize.
 */
#include "ui/kit/project_bar.h"

#include "ui/kit/draw.h"

#include <QPainter>

namespace sl::ui {

CProjectBar::CProjectBar(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void CProjectBar::resizeEvent(QResizeEvent*) { fitImage(); }

void CProjectBar::fitImage() {
    if (image_.size() == size()) return;
    QImage fresh(size(), QImage::Format_RGB32);
    fresh.fill(LightGrey());
    if (!image_.isNull()) {
        QPainter p(&fresh);
        p.drawImage(0, 0, image_);
    }
    image_ = fresh;
}

void CProjectBar::Draw(long total, long done) {
    if (total < 1) total = 1;
    if (done < 1) done = 1;
    if (done > total) done = total;
    // A bar that has not been shown yet still keeps its drawing.
    fitImage();
    if (!image_.isNull()) {
        QPainter p(&image_);
        const int width = image_.width();
        if (done == 1) p.fillRect(image_.rect(), LightGrey());
        // Multiplied in 64 bits before dividing: 2 of 8 in a width of 200 fills 400 / 8 = 50
        // pixels.
        const int filled = done < total ? static_cast<int>(static_cast<long long>(done) * width / total) : width;
        if (filled > 2) {
            QRect part(0, 0, filled, image_.height());
            QRect inside = DrawEdge(p, part, Edge::SunkenOuter);
            p.fillRect(inside, Grey());
        }
    }
    repaint();
}

void CProjectBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

}  // namespace sl::ui
