/*
 * A vertical bar that the user drags sideways to divide its parent. During a drag the bar stays
 * put and only an outline, a sibling above the panes, follows the mouse. The release stores the
 * new position in left_ and prompts the parent to lay itself out again; the bar does not move
 * itself here.
 */
#include "ui/kit/vbar.h"

#include "ui/kit/draw.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace sl::ui {
namespace {

// The drag outline: a dark dotted bar over the panes, standing in for the
// inverted outline drawn on the screen.
class Outline : public QWidget {
public:
    explicit Outline(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("KBN_VBAR_OUTLINE"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
    }
};

}  // namespace

CVBar::CVBar(QWidget* parent, int left) : QWidget(parent), left_(left) {
    setObjectName(QStringLiteral("KBN_VBAR"));
    setCursor(Qt::SizeHorCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect CVBar::outline() const {
    // In the parent's coordinates, at the bar's own height and vertical position.
    if (!dragging_) return QRect();
    return QRect(dragLeft_, y(), kWidth, height());
}

int CVBar::clamp(int left) const {
    int limit = parentWidget() ? parentWidget()->width() - 8 - kWidth : left;
    if (left > limit) left = limit;
    // Tested last, so the lower limit wins in a parent too narrow for both. Without a parent there
    // is no upper limit.
    if (left < 4) left = 4;
    return left;
}

void CVBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), LightGrey());
    DrawEdge(p, rect(), Edge::SunkenOuter);
}

void CVBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !parentWidget()) return;
    dragging_ = true;
    // Remembers where the bar was gripped, so that it does not jump to the mouse. Gripped 2 pixels
    // in, a mouse at 300 in the parent gives a left edge of 298.
    grabOffset_ = event->position().toPoint().x();
    dragLeft_ = clamp(x());
    // Keeps the moves and the release coming while the mouse is outside the narrow bar; the
    // release must undo it.
    grabMouse();
    outline_ = new Outline(parentWidget());
    outline_->setGeometry(outline());
    outline_->raise();
    outline_->show();
}

void CVBar::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    QPoint inParent = mapTo(parentWidget(), event->position().toPoint());
    dragLeft_ = clamp(inParent.x() - grabOffset_);
    if (outline_) outline_->setGeometry(outline());
}

void CVBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    releaseMouse();
    delete outline_.data();
    left_ = dragLeft_;
    QWidget* parent = parentWidget();
    // The size is unchanged; the event only triggers the parent's layout. Being posted, it arrives
    // after moved has been emitted, and Qt deletes it. left_ is set before both, so each sees the
    // new position.
    QCoreApplication::postEvent(parent, new QResizeEvent(parent->size(), parent->size()));
    emit moved(left_);
}

}  // namespace sl::ui
