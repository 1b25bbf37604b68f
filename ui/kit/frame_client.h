// The client area of a frame window: the frame places its toolbar, panes
// and status bar itself whenever the area changes size.
#pragma once

#include <QWidget>

#include <functional>

namespace sl::ui {

class FrameClient : public QWidget {
    Q_OBJECT
public:
    explicit FrameClient(QWidget* parent) : QWidget(parent) {}
    void SetLayoutHandler(std::function<void()> handler) { layout_ = std::move(handler); }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (layout_) layout_();
    }

private:
    std::function<void()> layout_;
};

}  // namespace sl::ui
