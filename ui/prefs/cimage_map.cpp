#include "ui/prefs/cimage_map.h"

#include "app/program_dir.h"
#include "project/cgfx.h"
#include "ui/kit/file_dlg_picture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace sl::ui {

namespace {

QImage loadPicture(const std::string& path) {
    CGfx gfx(path, true);
    if (!gfx.IsValid()) return QImage();
    return DibToImage(gfx.dib());
}

QRect areaRect(const NavigatorArea& a) {
    // The right and bottom edges belong to the drawn area.
    return QRect(a.left, a.top, a.right - a.left + 1, a.bottom - a.top + 1);
}

}  // namespace

CImageMap::CImageMap(QWidget* window, const std::string& backgroundPath, const std::string& highlightPath,
                     const std::string& mapPath, std::unique_ptr<NavigatorMap> map)
    : QWidget(window), background_(loadPicture(backgroundPath)), highlight_(loadPicture(highlightPath)),
      map_(map ? std::move(map) : std::make_unique<NavigatorRectMap>()) {
    setObjectName(QStringLiteral("CImageMap"));
    map_->Read(mapPath);
    setMouseTracking(true);
    setFixedSize(Bounds().size());
}

CImageMap::~CImageMap() = default;

QRect CImageMap::Bounds() const {
    if (background_.isNull()) return QRect(0, 0, 300, 300);
    return QRect(0, 0, background_.width(), background_.height());
}

void CImageMap::Click(const QPoint& point) {
    const int command = map_->Click(point.x(), point.y());
    if (command != 0 && handler_) handler_(command);
}

void CImageMap::MouseMoved(const QPoint& point) {
    if (map_->MouseMoved(point.x(), point.y())) update();
}

void CImageMap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (background_.isNull()) p.fillRect(rect(), QColor(192, 192, 192));
    else p.drawImage(0, 0, background_);
    if (highlight_.isNull()) return;
    for (const NavigatorArea& a : map_->Areas())
        if (a.highlighted) {
            const QRect r = areaRect(a);
            p.drawImage(r.topLeft(), highlight_, r);
        }
}

void CImageMap::mouseMoveEvent(QMouseEvent* event) { MouseMoved(event->position().toPoint()); }

void CImageMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Click(event->position().toPoint());
}

void CImageMap::leaveEvent(QEvent*) { MouseMoved(QPoint(-1, -1)); }

CNavigatorDlg::CNavigatorDlg(QWidget* parent, const QString& caption, const std::string& background,
                             const std::string& highlight, const std::string& mapFile)
    : CKbnDialog(parent, QStringLiteral("IDD_CFG"), caption) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const std::string dir = ProgramDirectory();
    map_ = new CImageMap(this, dir + background, dir + highlight, dir + mapFile);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(map_);
    map_->SetCommandHandler([this](int command) { Command(command); });
    setFixedSize(map_->Bounds().size());
}

void CNavigatorDlg::Command(int command) {
    if (command == 1) Ok();
    else if (command == 2) reject();
    else if (pages_) pages_(command);
}

void CNavigatorDlg::keyPressEvent(QKeyEvent* event) {
    // A popup without buttons still answers Enter and Escape.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Command(1);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace sl::ui
