/*
 * Converts the program's bitmaps to Qt images and shows one in a modal window. View loads the
 * picture, builds the window and calls Run, which waits in an event loop of its own. Key and mouse
 * handlers only close the window; closeEvent then ends that loop through loop_, and Run gives
 * control back to the owner.
 */
#include "ui/kit/gfx_view.h"

#include "base/ui_services.h"
#include "project/cgfx.h"
#include "ui/kit/desktop.h"
#include "ui/kit/text.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace sl::ui {

QImage DibToImage(const Dib& dib) {
    if (!dib.Valid()) return QImage();
    const int w = dib.width();
    // A DIB may have a negative height to mark rows stored from the top; the image needs the plain
    // count.
    const int h = dib.height() < 0 ? -dib.height() : dib.height();
    QImage image(w, h, QImage::Format_Indexed8);
    if (image.isNull()) return image;
    // The table is filled up with black to 256 entries, so an index beyond the bitmap's own
    // colours still has one.
    QList<QRgb> table;
    table.reserve(static_cast<qsizetype>(dib.colours.size()));
    for (const Rgb& c : dib.colours) table.push_back(qRgb(c.r, c.g, c.b));
    while (table.size() < 256) table.push_back(qRgb(0, 0, 0));
    image.setColorTable(table);
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) row[x] = dib.IndexAt(x, y);
    }
    return image;
}

// The owner is remembered but not made the Qt parent, so it does not delete the viewer.
CGfxView::CGfxView(const CGfx& picture, QWidget* owner) : QWidget(nullptr, Qt::Window), owner_(owner) {
    setObjectName(QStringLiteral("WC_VIEW"));
    // Qt does not clear the background with this attribute, so paintEvent has to fill the whole
    // area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowModality(Qt::ApplicationModal);
    image_ = DibToImage(picture.dib());
    setWindowTitle(QStringLiteral("%1 (%2 x %3)").arg(ToQ(picture.path())).arg(picture.Width()).arg(picture.Height()));
    QSize size = image_.isNull() ? QSize(picture.Width(), picture.Height()) : image_.size();
    setFixedSize(size.expandedTo(QSize(1, 1)));
}

void CGfxView::Run() {
    // The owner may be destroyed while the loop runs; the QPointer then turns null and the owner
    // is left alone.
    QPointer<QWidget> owner = owner_;
    if (owner) owner->setEnabled(false);
    CentreOnDesktop(this);
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    // The loop is a local object, so closeEvent must not find a pointer to it later.
    loop_ = nullptr;
    hide();
    if (owner) {
        owner->setEnabled(true);
        owner->activateWindow();
    }
}

bool CGfxView::View(UiServices& ui, QWidget* owner, const std::string& path) {
    std::unique_ptr<CGfx> picture;
    {
        // The scope ends the wait cursor before a message box or the viewer appears.
        WaitCursorScope wait(ui);
        picture = std::make_unique<CGfx>(path, true);
    }
    if (!picture->IsValid() || !picture->dib().Valid()) {
        ui.MessageBox(MessageIcon::Exclamation, "File error", "Unable to read file\n\"" + path + "\".");
        return false;
    }
    CGfxView view(*picture, owner);
    // The view holds its own converted image, so the loaded picture can be freed while the window
    // is open.
    picture.reset();
    view.Run();
    return true;
}

void CGfxView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!image_.isNull()) p.drawImage(QPoint(0, 0), image_);
}

void CGfxView::keyPressEvent(QKeyEvent* event) {
    // A typed character closes the viewer; keys without one (Shift, arrows) do not.
    if (!event->text().isEmpty()) close();
}

void CGfxView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) close();
}

void CGfxView::closeEvent(QCloseEvent* event) {
    if (loop_) loop_->quit();
    event->accept();
}

}  // namespace sl::ui
