// The window of the clickable picture that serves a dialog as its button
// bar: the background fills the window, the areas under the pointer are
// drawn from the highlight picture, and a click in an area hands its
// command to the dialog. The reading of the map and the hit rules are the
// image-map layer's CImageMap; this draws it and feeds it the mouse.
// CNavigatorDlg is the dialog that wears one ("IDD_CFG"): a plain popup
// sized to the picture and centred on the desktop.
#pragma once

#include "mapfile/cimagemap.h"
#include "ui/dialogs/dialog_kit.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace sl::ui {

class CImageMapView : public QWidget {
    Q_OBJECT
public:
    CImageMapView(QWidget* window, const std::string& backgroundPath, const std::string& highlightPath,
                  const std::string& mapPath);
    ~CImageMapView() override;

    QRect Bounds() const;
    const sl::CImageMap& map() const { return *map_; }
    // Where clicked commands go.
    void SetCommandHandler(std::function<void(int)> handler) { handler_ = std::move(handler); }
    void Click(const QPoint& point);
    void MouseMoved(const QPoint& point);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::unique_ptr<sl::CImageMap> map_;
    QImage background_, highlight_;
    std::function<void(int)> handler_;
};

class CNavigatorDlg : public CKbnDialog {
    Q_OBJECT
public:
    enum class Frame {
        None,
        Captioned
    };
    // The pictures and map are named relative to the program directory. A
    // captioned navigator shows its caption in a title bar; the other is a
    // bare picture.
    CNavigatorDlg(QWidget* parent, const QString& caption, const std::string& background, const std::string& highlight,
                  const std::string& mapFile, Frame frame = Frame::None);
    CImageMapView* imageMap() const { return map_; }
    // Area commands: 1 OK, 2 Cancel, anything else goes to the handler.
    void SetPageHandler(std::function<void(int)> handler) { pages_ = std::move(handler); }
    // Runs the command as the map would.
    void Command(int command);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CImageMapView* map_ = nullptr;
    std::function<void(int)> pages_;
};

}  // namespace sl::ui
