// Keyboard accelerators and the message loop's pre-translation. Each frame
// window keeps an accelerator table (key -> command) and decides, for a
// message of the loop, whether it consumed it; the coordinator offers every
// key and mouse-button message to the active frame first.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QEvent;
class QKeyEvent;
class QWidget;

namespace sl::ui {

struct Accelerator {
    int key;  // Qt::Key
    Qt::KeyboardModifiers modifiers;  // exactly these must be held
    int command;
};

class CAccelTable {
public:
    CAccelTable() = default;
    explicit CAccelTable(std::vector<Accelerator> entries) : entries_(std::move(entries)) {}
    void Add(int key, Qt::KeyboardModifiers modifiers, int command) { entries_.push_back({key, modifiers, command}); }
    // The command of a key press, 0 when the table has none for it.
    int Match(const QKeyEvent* event) const;
    // A key press of the table sends its command; true when it did.
    bool Translate(const QEvent* event, const std::function<void(int)>& send) const;
    const std::vector<Accelerator>& entries() const { return entries_; }

private:
    std::vector<Accelerator> entries_;
};

// What a top-level frame does with a message before it is dispatched: true
// when the message was consumed and goes no further.
class PreTranslating {
public:
    virtual ~PreTranslating() = default;
    virtual bool PreTranslate(QEvent* event) = 0;
};

// True for the messages the loop offers to the pre-translation: key presses
// and releases and mouse-button releases.
bool IsPreTranslatedMessage(const QEvent* event);
// A key release or a left-button release: the frames refresh their toolbar
// states on these.
bool IsKeyOrLeftButtonRelease(const QEvent* event);

// Sits in front of the message dispatch: every key and mouse-button message
// that reaches one of the program's windows from the window system is first
// offered to `decide` (given the active window), which answers whether it
// was consumed.
class MessageLoopFilter : public QObject {
    Q_OBJECT
public:
    using Decide = std::function<bool(QWidget* activeWindow, QEvent* event)>;
    explicit MessageLoopFilter(Decide decide);
    ~MessageLoopFilter() override;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    Decide decide_;
};

}  // namespace sl::ui
