// The project window's keyboard accelerators. A key of the table runs its
// command after the key press, and the key still reaches the focused
// control (the project window never swallows a key).
#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace sl::ui {

// The command of a key press in the project window, 0 when the key has none.
// Ctrl+Delete gives 224 and Ctrl+R gives 222, whatever the menus show.
int ProjectAccelerator(const QKeyEvent* event);

// Watches the key presses that reach the window's focused control.
class ProjAccelerators : public QObject {
    Q_OBJECT
public:
    ProjAccelerators(QWidget* window, std::function<void(int)> post);
    ~ProjAccelerators() override;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    QWidget* window_;
    std::function<void(int)> post_;
};

}  // namespace sl::ui
