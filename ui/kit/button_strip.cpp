/*
 * Lays buttons over a painted strip and turns pointer moves and clicks into hints, redraws and
 * commands. Each move looks up the button under the pointer and passes it to hover(), which keeps
 * the status text, hovered_ and hint_ in step. A repeating timer then watches the real cursor
 * position and calls removeHint() once it is outside. Click() settles a toggle's or radio group's
 * new state before it emits the command, so a handler sees the strip as the user does.
 */
#include "ui/kit/button_strip.h"

#include "ui/kit/draw.h"
#include "ui/kit/help_hint.h"
#include "ui/kit/screen_pixels.h"
#include "ui/kit/statbar.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace sl::ui {

CButtonStrip::CButtonStrip(QWidget* parent, const QImage& bitmap, CStatBar* statusBar, Behaviour behaviour)
    : QWidget(parent), bitmap_(bitmap), status_(statusBar), behaviour_(behaviour) {
    // Without tracking, moves would arrive only while a mouse button is held, and hovering would
    // show nothing.
    setMouseTracking(true);
    // paintEvent() fills the whole rectangle, so Qt need not erase the background first. A paint
    // that left gaps would show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hintTimer_.setInterval(100);
    connect(&hintTimer_, &QTimer::timeout, this, &CButtonStrip::checkPointer);
}

// The hint is created on the parent window, not on the strip, so it is taken down explicitly here.
CButtonStrip::~CButtonStrip() { removeHint(); }

void CButtonStrip::AddButton(const ToolbarEntry& entry, const QRect& rect) { buttons_.emplace_back(entry, rect); }

CTBButton* CButtonStrip::FindCommand(int command) {
    for (CTBButton& b : buttons_)
        if (!b.isSeparator() && b.command() == command) return &b;
    return nullptr;
}

void CButtonStrip::SetPressed(int command, bool on) {
    // An unchanged state causes no redraw, so a frame can refresh its states on every move at
    // little cost.
    if (CTBButton* b = FindCommand(command); b && b->pressed() != on) {
        b->setPressed(on);
        update(b->rect());
    }
}

void CButtonStrip::SetEnabled(int command, bool on) {
    if (CTBButton* b = FindCommand(command); b && b->enabled() != on) {
        b->setEnabled(on);
        update(b->rect());
    }
}

void CButtonStrip::SetSwatch(int command, const QColor& colour) {
    if (CTBButton* b = FindCommand(command)) {
        b->setSwatch(colour);
        update(b->rect());
    }
}

void CButtonStrip::SetLargePictures(const QImage& strip) {
    large_ = strip;
    update();
}

int CButtonStrip::ButtonAt(const QPoint& point) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (!buttons_[i].isSeparator() && buttons_[i].rect().contains(point)) return static_cast<int>(i);
    return -1;
}

void CButtonStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), LightGrey());
    DrawEdge(p, rect(), Edge::Raised);
    const QImage& pictures = WantsLargePictures(ScreenRatio(this)) && !large_.isNull() ? large_ : bitmap_;
    // The raised look needs both the index and a live hint. When the hint goes away, the button is
    // flat at its next paint.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i].Draw(p, pictures, static_cast<int>(i) == hovered_ && hint_);
}

void CButtonStrip::redrawButton(int index) {
    // repaint() draws at once, where update() would wait for the event loop. A pressed button
    // therefore shows before its command starts, even if that command runs long.
    if (index >= 0 && index < buttonCount()) repaint(buttons_[static_cast<std::size_t>(index)].rect());
}

void CButtonStrip::removeHint() {
    hintTimer_.stop();
    // hint_ is a QPointer and becomes null by itself on the delete, so calling this again does no
    // harm.
    if (hint_) delete hint_.data();
    const int old = hovered_;
    hovered_ = -1;
    if (old >= 0 && old < buttonCount()) update(buttons_[static_cast<std::size_t>(old)].rect());
}

QPoint CButtonStrip::hintCorner(const CTBButton& b) const {
    QWidget* frame = parentWidget() ? parentWidget() : const_cast<CButtonStrip*>(this);
    // For a button at (10,2) sized 24x22 in a strip at the frame's origin, topRight() is (33,2)
    // and the hint goes to (37,6). In the other placement bottomRight() is (33,23), the last pixel
    // inside, which gives (34,24) and then (30,20).
    if (behaviour_.hintPlace == HintPlace::BesideTopRight) return mapTo(frame, b.rect().topRight() + QPoint(4, 4));
    return mapTo(frame, b.rect().bottomRight() + QPoint(1, 1)) - QPoint(4, 4);
}

void CButtonStrip::hover(int index) {
    // A gap or separator also arrives here as -1 and empties the status text, whatever
    // clearStatusOnLeave says.
    if (index < 0) {
        if (status_) status_->SetText("");
        removeHint();
        return;
    }
    hintTimer_.stop();
    const CTBButton& b = buttons_[static_cast<std::size_t>(index)];
    if (status_) status_->SetText(b.hint());
    if (!hint_ || hovered_ != index) {
        // removeHint() resets hovered_ to -1, so the new index must be stored after it.
        removeHint();
        hovered_ = index;
        update(b.rect());
        QWidget* frame = parentWidget() ? parentWidget() : this;
        const QPoint corner = hintCorner(b);
        hint_ = new CHelpHint(frame, corner.x(), corner.y(), b.hint());
    }
    // Each move over a button restarts the 100 ms interval.
    hintTimer_.start();
}

void CButtonStrip::checkPointer() {
    if (rect().contains(mapFromGlobal(QCursor::pos()))) return;
    if (behaviour_.clearStatusOnLeave)
        hover(-1);
    else
        removeHint();
}

void CButtonStrip::mouseMoveEvent(QMouseEvent* event) {
    hover(ButtonAt(event->position().toPoint()));
    emit refreshRequested();
}

void CButtonStrip::leaveEvent(QEvent* event) {
    if (behaviour_.clearStatusOnLeave && status_) status_->SetText("");
    QWidget::leaveEvent(event);
}

void CButtonStrip::Click(int index) {
    if (index < 0 || index >= buttonCount()) return;
    CTBButton& b = buttonAt(index);
    if (!b.enabled()) return;
    // Taken before the emit, because a handler may change the buttons and leave `b` dangling.
    // Nothing after an emit uses `b`.
    const int cmd = b.command();
    if (b.style() & kButtonPush) {
        b.setPressed(true);
        redrawButton(index);
        emit command(cmd);
        // The command may have changed the strip; look the button up again.
        if (index < buttonCount()) {
            buttonAt(index).setPressed(false);
            redrawButton(index);
        }
    } else if (b.style() & kButtonToggle) {
        b.setPressed(!b.pressed());
        redrawButton(index);
        emit command(cmd);
    } else if (b.style() & kButtonRadio) {
        if (b.pressed()) return;
        // Walks back to the group's start, or to button 0 if none is marked. With starts at 2 and
        // 5, a click on 4 gives first = 2; the loop then releases 2 and 3 and stops at 5.
        int first = index;
        while (first > 0 && !(buttonAt(first).style() & kButtonGroupStart)) --first;
        for (int i = first; i < buttonCount(); ++i) {
            CTBButton& other = buttonAt(i);
            if (i > first && (other.style() & kButtonGroupStart)) break;
            if (other.pressed() && i != index) {
                other.setPressed(false);
                redrawButton(i);
            }
        }
        b.setPressed(true);
        redrawButton(index);
        emit command(cmd);
    }
}

}  // namespace sl::ui
