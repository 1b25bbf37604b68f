// CSplashWin: the program's picture "LOGO.BMP" with the version text. At
// start-up it closes by itself once the clock has advanced more than two
// whole seconds; from the About commands it stays until clicked. A key or a
// click opens the about box, and the splash closes after it.
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <ctime>
#include <functional>

namespace sl::ui {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent);
};

class CSplashWin : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<std::time_t()>;

    // The picture of 442 x 194 pixels that the splash is drawn for.
    static constexpr int kDefaultWidth = 442;
    static constexpr int kDefaultHeight = 194;

    explicit CSplashWin(bool stay, Clock clock = {});
    // Shows the splash and returns when it has closed.
    void Run();
    bool aboutOpen() const { return aboutOpen_; }
    bool hasPicture() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void openAbout();
    bool stay_;
    Clock clock_;
    QImage picture_;
    std::time_t shownAt_ = 0;
    bool aboutOpen_ = false;
    bool done_ = false;
};

// The "&About..." command of every window: the splash until it is clicked.
void ShowAbout();

}  // namespace sl::ui
