#include "ui/mapedit/toolbox.h"

#include "ui/kit/draw.h"
#include "ui/kit/help_hint.h"
#include "ui/kit/statbar.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace sl::ui {

CToolbox::CToolbox(QWidget* parent, const QImage& bitmap, const ToolbarEntry* table, int columns,
                   CStatBar* statusBar)
    : QWidget(parent), bitmap_(bitmap), columns_(std::max(1, columns)), status_(statusBar) {
    setObjectName(QStringLiteral("KBN_TOOLBOX"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    int column = 0, y = 3;
    for (const ToolbarEntry* e = table; e && e->image != kImageEnd; ++e) {
        if (e->image == kImageGap) {
            if (column > 0) {
                column = 0;
                y += kCell;
            }
            y += 6;
            continue;
        }
        buttons_.emplace_back(*e, QRect(3 + column * kCell, y, kCell, kCell));
        if (++column == columns_) {
            column = 0;
            y += kCell;
        }
    }
    hintTimer_.setInterval(100);
    connect(&hintTimer_, &QTimer::timeout, this, &CToolbox::checkPointer);
}

CToolbox::~CToolbox() { removeHint(); }

CTBButton* CToolbox::FindCommand(int command) {
    for (CTBButton& b : buttons_)
        if (b.command() == command) return &b;
    return nullptr;
}

void CToolbox::SetPressed(int command, bool on) {
    if (CTBButton* b = FindCommand(command); b && b->pressed() != on) {
        b->setPressed(on);
        update(b->rect());
    }
}

void CToolbox::SetEnabled(int command, bool on) {
    if (CTBButton* b = FindCommand(command); b && b->enabled() != on) {
        b->setEnabled(on);
        update(b->rect());
    }
}

int CToolbox::ButtonAt(const QPoint& point) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].rect().contains(point)) return static_cast<int>(i);
    return -1;
}

void CToolbox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), LightGrey());
    DrawEdge(p, rect(), Edge::Raised);
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i].Draw(p, bitmap_, static_cast<int>(i) == hovered_ && hint_);
}

void CToolbox::removeHint() {
    hintTimer_.stop();
    if (hint_) delete hint_.data();
    if (hovered_ >= 0) update(buttons_[static_cast<std::size_t>(hovered_)].rect());
    hovered_ = -1;
}

void CToolbox::hover(int index) {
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
        QPoint corner = mapTo(frame, b.rect().topRight() + QPoint(4, 4));
        hint_ = new CHelpHint(frame, corner.x(), corner.y(), b.hint());
    }
    hintTimer_.start();
}

void CToolbox::checkPointer() {
    if (!rect().contains(mapFromGlobal(QCursor::pos()))) hover(-1);
}

void CToolbox::mouseMoveEvent(QMouseEvent* event) {
    hover(ButtonAt(event->position().toPoint()));
    emit refreshRequested();
}

void CToolbox::leaveEvent(QEvent*) {
    if (status_) status_->SetText("");
}

void CToolbox::mousePressEvent(QMouseEvent* event) {
    const int index = ButtonAt(event->position().toPoint());
    if (index < 0) return;
    CTBButton& b = buttons_[static_cast<std::size_t>(index)];
    if (!b.enabled()) return;
    const int cmd = b.command();
    if (event->button() == Qt::RightButton) {
        emit command(cmd);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (b.style() & kButtonRadio) {
        if (b.pressed()) return;
        int first = index;
        while (first > 0 && !(buttons_[static_cast<std::size_t>(first)].style() & kButtonGroupStart)) --first;
        for (int i = first; i < buttonCount(); ++i) {
            CTBButton& other = buttons_[static_cast<std::size_t>(i)];
            if (i > first && (other.style() & kButtonGroupStart)) break;
            if (i != index && other.pressed()) {
                other.setPressed(false);
                update(other.rect());
            }
        }
        b.setPressed(true);
        update(b.rect());
        emit command(cmd);
    } else if (b.style() & kButtonToggle) {
        b.setPressed(!b.pressed());
        update(b.rect());
        emit command(cmd);
    } else {
        b.setPressed(true);
        repaint(b.rect());
        emit command(cmd);
        if (index < buttonCount()) {
            buttons_[static_cast<std::size_t>(index)].setPressed(false);
            update(buttons_[static_cast<std::size_t>(index)].rect());
        }
    }
}

void CToolbox::mouseDoubleClickEvent(QMouseEvent* event) {
    const int index = ButtonAt(event->position().toPoint());
    if (index >= 0 && buttons_[static_cast<std::size_t>(index)].enabled())
        emit command(buttons_[static_cast<std::size_t>(index)].command());
}

}  // namespace sl::ui
