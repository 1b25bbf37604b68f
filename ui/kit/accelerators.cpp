#include "ui/kit/accelerators.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace sl::ui {

int CAccelTable::Match(const QKeyEvent* event) const {
    if (!event || event->type() != QEvent::KeyPress) return 0;
    // The keypad flag does not make another key.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    for (const Accelerator& a : entries_)
        if (a.key == event->key() && a.modifiers == held) return a.command;
    return 0;
}

bool CAccelTable::Translate(const QEvent* event, const std::function<void(int)>& send) const {
    if (!event || event->type() != QEvent::KeyPress) return false;
    int command = Match(static_cast<const QKeyEvent*>(event));
    if (!command) return false;
    if (send) send(command);
    return true;
}

bool IsPreTranslatedMessage(const QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease: return true;
        default: return false;
    }
}

bool IsKeyOrLeftButtonRelease(const QEvent* event) {
    if (event->type() == QEvent::KeyRelease) return true;
    return event->type() == QEvent::MouseButtonRelease &&
        static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}

MessageLoopFilter::MessageLoopFilter(Decide decide) : decide_(std::move(decide)) {
    if (qApp) qApp->installEventFilter(this);
}

MessageLoopFilter::~MessageLoopFilter() {
    if (qApp) qApp->removeEventFilter(this);
}

bool MessageLoopFilter::eventFilter(QObject* receiver, QEvent* event) {
    // The window system hands each message to a top-level window once,
    // before it travels on to the focused control: that is the loop's
    // point of pre-translation.
    if (!receiver->isWindowType() || !IsPreTranslatedMessage(event) || !decide_) return false;
    QWidget* active = QApplication::activeWindow();
    if (!active) return false;
    return decide_(active, event);
}

}  // namespace sl::ui
