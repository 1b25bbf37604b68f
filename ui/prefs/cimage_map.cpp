/*
 * Shows a picture whose areas light up under the pointer and turns left clicks into command
 * numbers. The view owns an sl::CImageMap and passes it each mouse position; the map answers a
 * move with area numbers to repaint and a click by calling back into handler_. The dialog wraps
 * one such view, handles OK and Cancel itself and hands other commands to its page handler. Enter
 * joins the same path through Command().
 */
#include "ui/prefs/cimage_map.h"

#include "base/program_dir.h"
#include "ui/kit/gfx_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace sl::ui {

namespace {

// A missing or invalid picture becomes a null QImage, which paintEvent() tests for before drawing.
QImage pictureOf(const CGfx* gfx) { return gfx && gfx->IsValid() ? DibToImage(gfx->dib()) : QImage(); }

QRect toQRect(const DrawRect& r) { return QRect(r.left, r.top, r.width, r.height); }

}  // namespace

CImageMapView::CImageMapView(QWidget* window, const std::string& backgroundPath, const std::string& highlightPath,
                             const std::string& mapPath)
    : QWidget(window) {
    setObjectName(QStringLiteral("CImageMap"));
    // Commands reach the dialog through the handler, which may be set later.
    map_ = std::make_unique<sl::CImageMap>(
        [this](int command) {
            if (handler_) handler_(command);
        },
        backgroundPath, highlightPath, mapPath);
    background_ = pictureOf(map_->background());
    highlight_ = pictureOf(map_->highlight());
    // Without tracking, Qt sends move events only while a button is held, and areas would not
    // light up on hovering.
    setMouseTracking(true);
    setFixedSize(Bounds().size());
}

CImageMapView::~CImageMapView() = default;

QRect CImageMapView::Bounds() const { return toQRect(map_->Bounds()); }

void CImageMapView::Click(const QPoint& point) { map_->Click(point.x(), point.y()); }

void CImageMapView::MouseMoved(const QPoint& point) {
    // The numbers are checked as indices into areas() before use, and just the visible rectangles
    // of those areas are queued for repainting.
    for (int i : map_->MouseMoved(point.x(), point.y()))
        if (i >= 0 && i < static_cast<int>(map_->areas().size()))
            update(toQRect(map_->VisibleDrawRect(map_->areas()[static_cast<std::size_t>(i)])));
}

void CImageMapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without a background picture the window is filled with light grey.
    if (background_.isNull())
        p.fillRect(rect(), QColor(192, 192, 192));
    else
        p.drawImage(0, 0, background_);
    if (highlight_.isNull()) return;
    for (const sl::CImageMap::Area& a : map_->areas())
        if (a.highlighted) {
            // One rectangle serves as source and target, so the highlight picture must have the
            // same layout as the background: an area at (10, 20) is copied from (10, 20) of the
            // highlight.
            const QRect r = toQRect(map_->VisibleDrawRect(a));
            if (!r.isEmpty()) p.drawImage(r.topLeft(), highlight_, r);
        }
}

void CImageMapView::mouseMoveEvent(QMouseEvent* event) { MouseMoved(event->position().toPoint()); }

void CImageMapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Click(event->position().toPoint());
}

// Reports a point outside the window, so that no area stays lit after the pointer has gone.
void CImageMapView::leaveEvent(QEvent*) { MouseMoved(QPoint(-1, -1)); }

CNavigatorDlg::CNavigatorDlg(QWidget* parent, const QString& caption, const std::string& background,
                             const std::string& highlight, const std::string& mapFile, Frame frame)
    : CKbnDialog(parent, QStringLiteral("IDD_CFG"), caption) {
    // setWindowFlags() replaces the whole set, so Qt::Dialog has to be given again along with the
    // frameless hint.
    if (frame == Frame::None) setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The file names are appended directly, so the directory must end in a separator.
    const std::string dir = ProgramDirectory();
    map_ = new CImageMapView(this, dir + background, dir + highlight, dir + mapFile);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(map_);
    map_->SetCommandHandler([this](int command) { Command(command); });
    setFixedSize(map_->Bounds().size());
}

void CNavigatorDlg::Command(int command) {
    if (command == 1)
        Ok();
    else if (command == 2)
        reject();
    else if (pages_)
        pages_(command);
}

void CNavigatorDlg::keyPressEvent(QKeyEvent* event) {
    // A popup without buttons still answers Enter and Escape.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Command(1);
        return;
    }
    // QDialog turns Escape into reject().
    QDialog::keyPressEvent(event);
}

}  // namespace sl::ui
