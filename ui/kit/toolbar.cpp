#include "ui/kit/toolbar.h"

#include "ui/kit/draw.h"
#include "ui/kit/help_hint.h"
#include "ui/kit/statbar.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace sl::ui {

CTBButton::CTBButton(const ToolbarEntry& e, const QRect& rect)
    : image_(e.image),
      disabledImage_(e.disabledImage),
      command_(e.command),
      style_(e.style),
      hint_(e.hint ? e.hint : ""),
      rect_(rect) {}

void CTBButton::Draw(QPainter& p, const QImage& bitmap, bool hovered) const {
    p.fillRect(rect_, LightGrey());
    if (isSeparator()) {
        QRect line = rect_.adjusted(3, 1, -3, -1);
        DrawEdge(p, line, Edge::Etched, kSideLeft);
        return;
    }
    QRect r = rect_;
    if (pressed_) r = DrawEdge(p, r, Edge::Sunken);
    if (style_ & kButtonSwatch) {
        int inset = pressed_ ? 1 : 3;
        p.fillRect(r.adjusted(inset, inset, -inset, -inset), swatch_);
    } else {
        if (!pressed_) r = r.adjusted(2, 2, -2, -2);
        int picture = enabled_ ? image_ : disabledImage_;
        if (picture >= 0 && !bitmap.isNull())
            p.drawImage(QPoint(r.left() + 1, r.top() + 1), bitmap, QRect(picture * kPicture, 0, kPicture, kPicture));
    }
    if (hovered) DrawEdge(p, rect_, Edge::RaisedOuter);
}

CToolbar::CToolbar(QWidget* parent, const QImage& bitmap, const ToolbarEntry* table, CStatBar* statusBar)
    : QWidget(parent), bitmap_(bitmap), status_(statusBar) {
    setObjectName(QStringLiteral("KBN_TOOLBAR"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    int x = 3;
    for (const ToolbarEntry* e = table; e && e->image != kImageEnd; ++e) {
        if (e->image == kImageGap) {
            x += 25;
            continue;
        }
        bool separator = e->image == kImageSeparator || (e->style & kButtonSeparator);
        int width = separator ? CTBButton::kSeparatorWidth : CTBButton::kSize;
        buttons_.emplace_back(*e, QRect(x, 3, width, CTBButton::kSize));
        x += width;
    }
    hintTimer_.setInterval(100);
    connect(&hintTimer_, &QTimer::timeout, this, &CToolbar::checkPointer);
    Layout();
}

CToolbar::~CToolbar() { removeHint(); }

void CToolbar::Layout() {
    if (QWidget* p = parentWidget()) setGeometry(0, 0, p->width(), kHeight);
}

CTBButton* CToolbar::FindCommand(int command) {
    for (CTBButton& b : buttons_)
        if (!b.isSeparator() && b.command() == command) return &b;
    return nullptr;
}

void CToolbar::SetPressed(int command, bool on) {
    if (CTBButton* b = FindCommand(command)) {
        b->setPressed(on);
        update(b->rect());
    }
}

void CToolbar::SetEnabled(int command, bool on) {
    if (CTBButton* b = FindCommand(command)) {
        b->setEnabled(on);
        update(b->rect());
    }
}

void CToolbar::SetSwatch(int command, const QColor& colour) {
    if (CTBButton* b = FindCommand(command)) {
        b->setSwatch(colour);
        update(b->rect());
    }
}

int CToolbar::ButtonAt(const QPoint& point) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (!buttons_[i].isSeparator() && buttons_[i].rect().contains(point)) return static_cast<int>(i);
    return -1;
}

void CToolbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), LightGrey());
    DrawEdge(p, rect(), Edge::Raised);
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i].Draw(p, bitmap_, static_cast<int>(i) == hovered_ && hint_);
}

void CToolbar::redrawButton(int index) {
    if (index >= 0 && index < buttonCount()) repaint(buttons_[static_cast<std::size_t>(index)].rect());
}

void CToolbar::removeHint() {
    hintTimer_.stop();
    if (hint_) delete hint_.data();
    int old = hovered_;
    hovered_ = -1;
    if (old >= 0) update(buttons_[static_cast<std::size_t>(old)].rect());
}

void CToolbar::hover(int index) {
    if (index < 0) {
        if (status_) status_->SetText("");
        removeHint();
        return;
    }
    hintTimer_.stop();
    const CTBButton& b = buttons_[static_cast<std::size_t>(index)];
    if (status_) status_->SetText(b.hint());
    if (!hint_ || hovered_ != index) {
        removeHint();
        hovered_ = index;
        update(b.rect());
        QWidget* frame = parentWidget() ? parentWidget() : this;
        QPoint corner = mapTo(frame, b.rect().bottomRight() + QPoint(1, 1)) - QPoint(4, 4);
        hint_ = new CHelpHint(frame, corner.x(), corner.y(), b.hint());
    }
    hintTimer_.start();
}

void CToolbar::checkPointer() {
    if (!rect().contains(mapFromGlobal(QCursor::pos()))) removeHint();
}

void CToolbar::mouseMoveEvent(QMouseEvent* event) {
    hover(ButtonAt(event->position().toPoint()));
    emit refreshRequested();
}

void CToolbar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    int index = ButtonAt(event->position().toPoint());
    if (index < 0) return;
    CTBButton& b = buttons_[static_cast<std::size_t>(index)];
    if (!b.enabled()) return;
    const int cmd = b.command();
    if (b.style() & kButtonPush) {
        b.setPressed(true);
        redrawButton(index);
        emit command(cmd);
        // The command may have changed the toolbar; look the button up again.
        if (index < buttonCount()) {
            buttons_[static_cast<std::size_t>(index)].setPressed(false);
            redrawButton(index);
        }
    } else if (b.style() & kButtonToggle) {
        b.setPressed(!b.pressed());
        redrawButton(index);
        emit command(cmd);
    } else if (b.style() & kButtonRadio) {
        if (b.pressed()) return;
        int first = index;
        while (first > 0 && !(buttons_[static_cast<std::size_t>(first)].style() & kButtonGroupStart)) --first;
        for (int i = first; i < buttonCount(); ++i) {
            CTBButton& other = buttons_[static_cast<std::size_t>(i)];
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
