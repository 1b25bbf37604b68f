// CGfxView: the modal picture viewer. It shows a picture at its own size in
// a window whose client area is exactly the picture, centred on the desktop;
// any typed character or mouse click closes it. DibToImage turns the
// program's bitmaps into images the windows can draw.
#pragma once

#include "platform/imaging.h"

#include <QImage>
#include <QWidget>

class QEventLoop;

#include <string>

namespace sl {
class CGfx;
class UiServices;
}  // namespace sl

namespace sl::ui {

// An indexed 8-bit image with the bitmap's colour table (1 and 4 bits per
// pixel are widened); a null image for a bitmap that is not sane.
QImage DibToImage(const Dib& dib);

class CGfxView : public QWidget {
    Q_OBJECT
public:
    // The window for a readable picture; the caller runs it with Run.
    CGfxView(const CGfx& picture, QWidget* owner);

    // Disables the owner, shows the viewer and returns once it is closed;
    // the owner is enabled and activated again.
    void Run();
    const QImage& image() const { return image_; }

    // Reads the picture (with the wait cursor) and runs the viewer; an
    // unreadable file gives the "File error" box. True when it was shown.
    static bool View(UiServices& ui, QWidget* owner, const std::string& path);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    QWidget* owner_;
    QImage image_;
    QEventLoop* loop_ = nullptr;
};

}  // namespace sl::ui
