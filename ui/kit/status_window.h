// The status window "IDD_STATUS" of long local operations: an icon, the
// title (100), two lines (101, 102), the bar (103) and a Cancel button (2)
// that starts hidden. It has no caption and cannot be moved.
#pragma once

#include "base/ui_services.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace sl::ui {

class CProgressBarView;

class CStatusWinView : public QWidget, public StatusWindow {
    Q_OBJECT
public:
    explicit CStatusWinView(QWidget* parent = nullptr);

    void SetTitle(const std::string& text) override;
    void SetLine1(const std::string& text) override;
    void SetLine2(const std::string& text) override;
    void SetProgress(long done, long total) override;
    void ShowProgress(bool on) override;
    void ShowCancel(bool on) override;

    CProgressBarView* bar() const { return bar_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void cancel();
    QLabel* title_;
    QLabel* line1_;
    QLabel* line2_;
    CProgressBarView* bar_;
    QPushButton* cancel_;
};

}  // namespace sl::ui
