#include "ui/mapedit/map_view.h"

#include "app/cconfig.h"
#include "base/ui_services.h"
#include "project/cgfx.h"
#include "ui/kit/command_item.h"
#include "ui/kit/gfx_view.h"
#include "ui/kit/statbar.h"
#include "ui/mapedit/map_dialogs.h"
#include "ui/resbrowser/look.h"
#include "ui/shell.h"

#include <utility>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sl::ui {
namespace {

// A shape's coordinates come from its map file and may be anywhere in the
// 32-bit range. On the viewport they are held within a range that Qt's
// integer rectangles and its raster engine handle; a rectangle's visible
// edges stay where they are, as the held corners lie far outside the view.
int onViewport(long long coordinate) {
    // The long long parameter lets callers subtract the scroll offset without overflow:
    // -2147483648 minus 10 doesn't fit in 32 bits, but arrives here intact and comes out as
    // -4194304.
    constexpr long long kLimit = 1 << 22;
    return static_cast<int>(std::clamp(coordinate, -kLimit, kLimit));
}

}  // namespace

namespace {

// The pixel the pointer is over: positions between pixels belong to the
// pixel they lie in, never to the next one.
QPoint pixelUnder(const QMouseEvent* event) {
    const QPointF at = event->position();
    // Floor rather than a plain cast, which rounds toward zero: 10.7 gives 10 either way, but -0.3
    // must give -1, outside the picture, and not 0.
    return QPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
}

// The box of an outline `width` pixels wide whose outermost pixels are the
// corner pixels themselves: the pen runs width / 2 inside them.
QRectF outlineBox(const QRect& corners, int width) {
    // With corners at pixels 10 and 19 and a pen 2 wide, the box starts at 11 and is 8 long. The
    // pen reaches 1 to each side and covers exactly pixels 10 to 19.
    const qreal half = width / 2.0;
    return QRectF(corners.left() + half, corners.top() + half, corners.width() - width, corners.height() - width);
}

}  // namespace

CMapView::CMapView(QWidget* parent, CConfig& config, UiServices& ui, MapEditorServices& services)
    : QAbstractScrollArea(parent), config_(config), ui_(ui), services_(services), doc_(std::make_unique<CMapFile>(ui)) {
    setObjectName(QStringLiteral("WC_MAPVIEW"));
    viewport()->setCursor(Qt::CrossCursor);
    // Without tracking, moves arrive only while a button is down, and the status bar couldn't
    // follow the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    QPalette grey = viewport()->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    viewport()->setPalette(grey);
    viewport()->setBackgroundRole(QPalette::Window);
    setFocusPolicy(Qt::StrongFocus);
    // With both bars always present, the viewport doesn't change size when a larger or smaller
    // picture is loaded.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Dragging the thumb scrolls once it is released.
    horizontalScrollBar()->setTracking(false);
    verticalScrollBar()->setTracking(false);
    // A new map takes the current target's map type.
    if (services_.project) doc_->record().mapType = static_cast<std::int16_t>(services_.project().mapType);
    // The document reports back through these callbacks. They capture this, which holds because
    // the view owns the document.
    doc_->onPictureChanged = [this] { PictureChanged(); };
    doc_->onStatusText = [this](const std::string& text) {
        if (status_) status_->SetText(text);
    };
    doc_->chooseMap = [this](const std::vector<std::string>& names) { return CMapNameDlg::Choose(window(), names); };
    // Both new and existing shapes get their URL through this function, so complete and modifyUrl
    // share one dialog and one rule: false means cancelled.
    editUrl_ = [this](int type, std::string& url, std::string& description) {
        return CMapUrlDlg::Edit(window(), type, url, description, ui_, services_);
    };
}

CMapView::~CMapView() = default;

// Added to a viewport position this gives a picture position, and subtracted from a picture
// position it gives the place to draw.
QPoint CMapView::scrollOffset() const { return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()); }

void CMapView::Scroll(Qt::Orientation axis, int sliderAction) {
    QScrollBar* bar = axis == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    bar->triggerAction(static_cast<QAbstractSlider::SliderAction>(sliderAction));
}

// The range is the part of the picture that doesn't fit: a picture 800 wide in a viewport 300 wide
// scrolls from 0 to 500 in pages of 300. Without a picture, or with one that fits, the range is 0
// and the bar returns to 0.
void CMapView::UpdateScrollRanges() {
    const int w = doc_->ImageLoaded() ? doc_->ImageWidth() : 0;
    const int h = doc_->ImageLoaded() ? doc_->ImageHeight() : 0;
    const QSize client = viewport()->size();
    QScrollBar* hb = horizontalScrollBar();
    QScrollBar* vb = verticalScrollBar();
    hb->setRange(0, std::max(w - client.width(), 0));
    hb->setPageStep(std::max(1, client.width()));
    hb->setSingleStep(1);
    vb->setRange(0, std::max(h - client.height(), 0));
    vb->setPageStep(std::max(1, client.height()));
    vb->setSingleStep(1);
}

void CMapView::PictureChanged() {
    // The old image is dropped first, so nothing of it remains when the new picture is missing.
    // Corners of an unfinished drawing are dropped too, as they belong to the old picture.
    image_ = QImage();
    if (doc_->ImageLoaded() && doc_->picture()) image_ = DibToImage(doc_->picture()->dib());
    ready_ = true;
    dragging_ = false;
    points_.clear();
    UpdateScrollRanges();
    viewport()->update();
}

void CMapView::changed() {
    if (changed_) changed_();
}

void CMapView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
}

// paintEvent reads the scroll position itself, so a full repaint moves the picture and the
// outlines together.
void CMapView::scrollContentsBy(int, int) { viewport()->update(); }

void CMapView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    if (!doc_->ImageLoaded()) return;
    const QPoint offset = scrollOffset();
    // A picture pixel is one logical pixel: on a scaled screen it covers
    // whole screen pixels in its own colour, never blended with its
    // neighbours, and the outlines stay on the pixels they name.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (!image_.isNull()) p.drawImage(QPoint(-offset.x(), -offset.y()), image_);
    const QColor highlight = StoredColour(config_.values().highlightColour);
    const auto& shapes = doc_->shapes();
    for (int i = 0; i < static_cast<int>(shapes.size()); ++i) {
        const CMapShape& shape = shapes[static_cast<std::size_t>(i)];
        if (shape.points.empty()) continue;
        const bool selected = i == doc_->selection();
        const int width = selected ? 2 : 1;
        auto at = [&offset](const MapPoint& m) {
            return QPoint(onViewport(static_cast<long long>(m.x) - offset.x()),
                          onViewport(static_cast<long long>(m.y) - offset.y()));
        };
        // Each outline is drawn twice, a dark line one pixel wider on each
        // side under the light one, so it shows on light and dark pictures.
        const QColor light = selected ? highlight : QColor(Qt::white);
        const QColor dark(24, 24, 24);
        for (const auto& [colour, grow] : {std::pair{dark, 1}, std::pair{light, 0}}) {
            QPen pen(colour, width + 2 * grow);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            if (shape.kind == SHAPE_POLY) {
                // Each corner's pixel is the first pixel of the line through it.
                const QPointF inside(width / 2.0, width / 2.0);
                QPolygonF outline;
                for (const MapPoint& m : shape.points) outline << QPointF(at(m)) + inside;
                if (outline.size() == 1)
                    p.fillRect(QRect(at(shape.points[0]), QSize(width, width)).adjusted(-grow, -grow, grow, grow),
                               colour);
                else
                    p.drawPolygon(outline);
            } else if (shape.points.size() >= 2) {
                const QRectF box = outlineBox(QRect(at(shape.points[0]), at(shape.points[1])).normalized(), width);
                if (shape.kind == SHAPE_CIRCLE)
                    p.drawEllipse(box);
                else
                    p.drawRect(box);
            }
        }
    }
    if (dragging_) drawBand(p);
}

void CMapView::drawBand(QPainter& p) const {
    if (points_.empty()) return;
    // The band runs from the last corner to the pointer. A rectangle or circle has just one corner
    // at this stage; for a polygon it is the end of the latest side.
    const QPoint corner = points_.back();
    p.save();
    // Inverted dots show on any picture.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // The pen has to be black: its inverse is all ones, and XOR with that flips the pixels below.
    // A white pen would change nothing.
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    switch (tool_) {
        case kRectangle: p.drawRect(QRect(corner, bandEnd_).normalized()); break;
        case kCircle: {
            // mouseReleaseEvent uses the same rule, so the band matches the circle that is stored.
            // A drag of 30 across and 12 down gives 30 in both directions.
            const int d = std::max(bandEnd_.x() - corner.x(), bandEnd_.y() - corner.y());
            p.drawEllipse(QRect(corner, corner + QPoint(d, d)).normalized());
            break;
        }
        default: p.drawLine(corner, bandEnd_); break;
    }
    p.restore();
}

// Takes a position in the picture and returns a shape index, or -1. The document's own hit test
// goes first, so a thin shape is found only where no other shape is hit.
int CMapView::shapeAt(const QPoint& picture) const {
    const int hit = doc_->HitTest(MapPoint{picture.x(), picture.y()});
    if (hit >= 0) return hit;
    // A shape without width or height (a line, a single point, as maps from
    // elsewhere may hold) has an empty box: it is found within 2 pixels of it.
    const auto& shapes = doc_->shapes();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        MapBox box;
        // Shapes that have both a width and a height were already covered by the hit test. A
        // single point at 50, 50 passes on and is found from 48 to 52 in each direction.
        if (!shapes[i].BoundingBox(box) || (box.right > box.left && box.bottom > box.top)) continue;
        if (picture.x() >= box.left - 2 && picture.x() <= box.right + 2 && picture.y() >= box.top - 2 &&
            picture.y() <= box.bottom + 2)
            return static_cast<int>(i);
    }
    return -1;
}

bool CMapView::insidePicture(const QPoint& window) const {
    if (!doc_->ImageLoaded()) return false;
    const QPoint at = window + scrollOffset();
    // The right and bottom limits are excluded: a picture 100 wide has columns 0 to 99.
    return at.x() >= 0 && at.y() >= 0 && at.x() < doc_->ImageWidth() && at.y() < doc_->ImageHeight();
}

void CMapView::showCoordinates(const QPoint& window) {
    if (status_) status_->SetCoordinates(window.x(), window.y());
}

void CMapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = pixelUnder(event);
    if (!insidePicture(at)) return;
    setFocus();
    showCoordinates(at);
    // ready_ means that no polygon is under way, so a press may select a shape or start a new
    // drawing. While a polygon is open this part is skipped: its corners are kept, and a new
    // corner may be placed on top of an existing shape.
    if (ready_) {
        const QPoint picture = at + scrollOffset();
        const int hit = shapeAt(picture);
        if (hit >= 0) {
            doc_->SetSelection(hit);
            viewport()->update();
            changed();
            return;
        }
        points_.clear();
        points_.push_back(at);
    }
    dragging_ = true;
    // The list isn't empty here. Either the point was just added, or a polygon is open, and a
    // polygon release clears ready_ only with its corners still held.
    bandEnd_ = points_.back();
    viewport()->update();
}

void CMapView::mouseMoveEvent(QMouseEvent* event) {
    if (status_) status_->SetText("");
    const QPoint at = pixelUnder(event);
    // Off the picture the band end stays at the last position inside it.
    if (!insidePicture(at)) return;
    showCoordinates(at);
    if (dragging_) {
        bandEnd_ = at;
        viewport()->update();
    }
}

void CMapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = pixelUnder(event);
    if (!dragging_ || !insidePicture(at)) return;
    showCoordinates(at);
    const QPoint first = points_.front();
    const int dx = at.x() - first.x();
    const int dy = at.y() - first.y();
    bool done = false;
    switch (tool_) {
        case kRectangle:
            // Both sides must reach the minimum, so a click or a thin sliver doesn't open the URL
            // dialog. The leftover corner is cleared by the next press.
            if (std::abs(dx) >= kMinimumDrag && std::abs(dy) >= kMinimumDrag) {
                points_.push_back(at);
                done = true;
            }
            break;
        case kCircle: {
            const int d = std::max(dx, dy);
            if (std::abs(d) >= kMinimumDrag) {
                points_.push_back(first + QPoint(d, d));
                done = true;
            }
            break;
        }
        default: {
            // A release in the 8 x 8 square round the first point closes the
            // polygon once it has three points; before that (a click that
            // starts it) the polygon goes on, and no point is doubled.
            const bool nearFirst =
                at.x() >= first.x() - 4 && at.x() < first.x() + 4 && at.y() >= first.y() - 4 && at.y() < first.y() + 4;
            // With the first corner at 100, 100 the closing square covers 96 to 103 each way. The
            // closing release isn't added as a corner, so a triangle is stored with three points.
            if (nearFirst && points_.size() >= kPolygonPoints)
                done = true;
            else if (!nearFirst)
                points_.push_back(at);
            // Keeps the next press in this polygon instead of starting a new one. complete sets it
            // back once the polygon is closed.
            ready_ = false;
            break;
        }
    }
    if (done) complete();
    if (tool_ != kPolygon || done)
        endDrag();
    else {
        dragging_ = false;
    }
    viewport()->update();
    changed();
}

void CMapView::complete() {
    // The drag ends before the dialog opens; the shape is built from the points.
    std::vector<QPoint> points = std::move(points_);
    // A moved-from vector has no guaranteed content. The dialog runs its own event loop, and
    // handlers called from it must find an empty list.
    points_.clear();
    dragging_ = false;
    std::string url, description;
    if (editUrl_ && editUrl_(doc_->record().mapType, url, description)) {
        CMapShape shape;
        // The tool number is stored as the shape kind, so the tool constants must keep the same
        // values as the SHAPE_ kinds that paintEvent compares with.
        shape.kind = static_cast<std::int16_t>(tool_);
        const QPoint offset = scrollOffset();
        // A corner at 40, 30 in a view scrolled 100 to the right is stored as 140, 30.
        for (const QPoint& p : points) shape.points.push_back(MapPoint{p.x() + offset.x(), p.y() + offset.y()});
        shape.url = url;
        shape.description = description;
        // Only a shape that the document accepts is selected and marks the map as modified. It is
        // the last one in the list.
        if (doc_->AddShape(std::move(shape))) {
            doc_->SetSelection(doc_->ShapeCount() - 1);
            doc_->SetModified(true);
        }
    }
    // Reached after a cancel or a refusal as well, so the next press starts afresh and the drawn
    // corners are gone.
    ready_ = true;
}

void CMapView::endDrag() { dragging_ = false; }

void CMapView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends a double-click in place of the second press. While a polygon is open it must count
    // as a press, or a corner placed quickly would be lost.
    if (event->button() != Qt::LeftButton || !doc_->ImageLoaded() || !ready_) {
        mousePressEvent(event);
        return;
    }
    const QPoint picture = pixelUnder(event) + scrollOffset();
    if (shapeAt(picture) >= 0) {
        // modifyUrl works on the selection, which the first press of the double-click has already
        // set to this shape.
        Command(kModifyUrl);
        return;
    }
    mousePressEvent(event);
}

void CMapView::keyPressEvent(QKeyEvent* event) {
    // Escape comes before the selection test because an unfinished drawing must be cancellable
    // with nothing selected.
    if (event->key() == Qt::Key_Escape) {
        ready_ = true;
        points_.clear();
        endDrag();
        viewport()->update();
        return;
    }
    const int selected = doc_->selection();
    // Without a selection the keys go to the base class, where the arrows scroll the view instead
    // of moving a shape.
    if (selected < 0 || !doc_->ImageLoaded()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    int dx = 0, dy = 0;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: Command(kModifyUrl); return;
        case Qt::Key_Delete: Command(kDeleteUrl); return;
        case Qt::Key_Left: dx = -1; break;
        case Qt::Key_Right: dx = 1; break;
        case Qt::Key_Up: dy = -1; break;
        case Qt::Key_Down: dy = 1; break;
        default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    // The shape is changed as a copy and handed back through ReplaceShape, so the document's own
    // list isn't touched directly. Every point gets the same step of one picture pixel.
    CMapShape shape = doc_->shapes()[static_cast<std::size_t>(selected)];
    // A shape read from a file may lie at the end of the coordinate range;
    // it stops there.
    for (MapPoint& m : shape.points) {
        m.x = ClampCoordinate(static_cast<long long>(m.x) + dx);
        m.y = ClampCoordinate(static_cast<long long>(m.y) + dy);
    }
    doc_->ReplaceShape(selected, std::move(shape));
    doc_->SetModified(true);
    viewport()->update();
    changed();
}

void CMapView::modifyUrl() {
    const int selected = doc_->selection();
    if (selected < 0 || !editUrl_) return;
    CMapShape shape = doc_->shapes()[static_cast<std::size_t>(selected)];
    std::string url = shape.url, description = shape.description;
    // The dialog gets its own strings, so a cancel leaves the shape and the modified mark as they
    // were.
    if (!editUrl_(doc_->record().mapType, url, description)) return;
    shape.url = url;
    shape.description = description;
    doc_->ReplaceShape(selected, std::move(shape));
    doc_->SetModified(true);
    viewport()->update();
}

void CMapView::Command(int command) {
    // While a long operation runs its window is disabled and takes no commands.
    if (!isEnabled()) return;
    if (!doc_->ImageLoaded()) return;
    ShellActions& shell = Shell();
    switch (command) {
        case kRectangle:
        case kCircle:
        case kPolygon:
            // Choosing a tool, even the current one, also abandons an unfinished polygon, as its
            // corners would make no sense for another tool.
            tool_ = command;
            ready_ = true;
            points_.clear();
            endDrag();
            viewport()->update();
            break;
        case kProperties:
            if (properties_) properties_();
            break;
        case kModifyUrl: modifyUrl(); break;
        case kDeleteUrl:
            if (doc_->selection() >= 0) {
                doc_->DeleteShape(doc_->selection());
                viewport()->update();
            }
            break;
        case kEditImage:
            if (shell.editFile) shell.editFile(doc_->record().imagePath);
            break;
        default:
            // The number carries the tool's index: 1103 runs tool 3 on the map's picture. Numbers
            // from 1000 to 1099 go to the shell unchanged, and others are ignored.
            if (command >= 1100 && command <= 1199) {
                if (shell.runTool) shell.runTool(command - 1100, doc_->record().imagePath);
            } else if (command >= 1000 && command <= 1099 && shell.windowsCommand) {
                shell.windowsCommand(command);
            }
            break;
    }
    changed();
}

// Returns null when there is no picture, which contextMenuEvent takes as no menu. The URL items
// appear only while a shape is selected.
QMenu* CMapView::BuildContextMenu(QWidget* parent) {
    if (!doc_->ImageLoaded()) return nullptr;
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("MapViewMenu"));
    auto send = PostedSend(this, [this](int c) { Command(c); });
    AddCommandItem(menu, QStringLiteral("Image map &properties..."), kProperties, send);
    menu->addSeparator();
    if (doc_->selection() >= 0) {
        AddCommandItem(menu, QStringLiteral("&Modify URL..."), kModifyUrl, send);
        AddCommandItem(menu, QStringLiteral("De&lete URL"), kDeleteUrl, send);
        menu->addSeparator();
    }
    AppendSendTo(menu, config_, doc_->record().imagePath, send);
    AppendToolItems(menu, config_, 5, send);
    return menu;
}

void CMapView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = BuildContextMenu(this);
    if (!menu) return;
    // popup returns while the menu is still open, so the menu has to delete itself on closing.
    // Otherwise one would pile up under the view for each right-click.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace sl::ui
