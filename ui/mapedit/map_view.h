// CMapView: the image map editor's client area. It shows the picture with
// the map's shapes outlined, draws new rectangles, circles and polygons
// with rubber bands, selects a shape by clicking into it, moves it with the
// arrow keys and scrolls a picture larger than the window. It owns the map
// document. Window coordinates plus the scroll offsets are picture
// coordinates.
#pragma once

#include "mapfile/cmapfile.h"
#include "ui/mapedit/project_link.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace sl {
class CConfig;
class UiServices;
}  // namespace sl

namespace sl::ui {

class CStatBar;

class CMapView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum Command : int {
        kEditImage = 220,
        kDeleteUrl = 224,
        kRectangle = 310,
        kCircle = 311,
        kPolygon = 312,
        kProperties = 313,
        kModifyUrl = 314,
    };
    static constexpr int kMinimumDrag = 5;
    // A polygon is a shape from its third point on.
    static constexpr std::size_t kPolygonPoints = 3;

    CMapView(QWidget* parent, CConfig& config, UiServices& ui, MapEditorServices& services);
    ~CMapView() override;

    CMapFile& doc() { return *doc_; }
    const CMapFile& doc() const { return *doc_; }
    int tool() const { return tool_; }
    bool ready() const { return ready_; }
    bool dragging() const { return dragging_; }
    const std::vector<QPoint>& pointsInProgress() const { return points_; }
    QPoint scrollOffset() const;
    // Scrolls one axis as a scroll bar action would.
    void Scroll(Qt::Orientation axis, int sliderAction);

    void Command(int command);
    // After a picture was loaded or dropped: the scroll ranges and a repaint.
    void PictureChanged();
    void UpdateScrollRanges();

    void SetStatusBar(CStatBar* status) { status_ = status; }
    // Called whenever the modified state or the selection may have changed.
    void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }
    // The frame's map properties dialog (command 313).
    void SetPropertiesHandler(std::function<void()> handler) { properties_ = std::move(handler); }
    // The URL dialog: edits url and description for a map of the given type;
    // false when cancelled. The frame sets the real dialog.
    using UrlEditor = std::function<bool(int mapType, std::string& url, std::string& description)>;
    void SetUrlEditor(UrlEditor editor) { editUrl_ = std::move(editor); }

    // The context menu (null without a picture).
    QMenu* BuildContextMenu(QWidget* parent);
    // The picture as drawn (shapes included), for tests and screenshots.
    const QImage& picture() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool insidePicture(const QPoint& window) const;
    // The shape under a picture point, or -1.
    int shapeAt(const QPoint& picture) const;
    void showCoordinates(const QPoint& window);
    void complete();
    void endDrag();
    void modifyUrl();
    void changed();
    void drawBand(QPainter& p) const;

    CConfig& config_;
    UiServices& ui_;
    MapEditorServices& services_;
    std::unique_ptr<CMapFile> doc_;
    QImage image_;
    CStatBar* status_ = nullptr;
    int tool_ = kRectangle;
    bool ready_ = true;
    bool dragging_ = false;
    std::vector<QPoint> points_;
    QPoint bandEnd_;
    std::function<void()> changed_;
    std::function<void()> properties_;
    UrlEditor editUrl_;
};

}  // namespace sl::ui
