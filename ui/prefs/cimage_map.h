// CImageMap: a picture with clickable areas that serves a dialog as its
// button bar. The background fills the window; the areas under the pointer
// are drawn from the highlight picture; a click in an area hands its
// command to the window. CNavigatorDlg is the dialog that wears one
// ("IDD_CFG"): a plain popup sized to the picture and centred on the desktop.
#pragma once

#include "ui/dialogs/dialog_kit.h"
#include "ui/prefs/navigator_map.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace sl::ui {

class CImageMap : public QWidget {
    Q_OBJECT
public:
    // Reads both pictures and the map; the map logic may be given (the
    // default is the program's map reader).
    CImageMap(QWidget* window, const std::string& backgroundPath, const std::string& highlightPath,
              const std::string& mapPath, std::unique_ptr<NavigatorMap> map = nullptr);
    ~CImageMap() override;

    // (0, 0, background width, background height), or 300 x 300 without one.
    QRect Bounds() const;
    const NavigatorMap& map() const { return *map_; }
    // Where clicked commands go.
    void SetCommandHandler(std::function<void(int)> handler) { handler_ = std::move(handler); }
    // The same as a click of the mouse at the point.
    void Click(const QPoint& point);
    void MouseMoved(const QPoint& point);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage background_, highlight_;
    std::unique_ptr<NavigatorMap> map_;
    std::function<void(int)> handler_;
};

class CNavigatorDlg : public CKbnDialog {
    Q_OBJECT
public:
    // The pictures and map are named relative to the program directory.
    CNavigatorDlg(QWidget* parent, const QString& caption, const std::string& background, const std::string& highlight,
                  const std::string& mapFile);
    CImageMap* imageMap() const { return map_; }
    // Area commands: 1 OK, 2 Cancel, anything else goes to the handler.
    void SetPageHandler(std::function<void(int)> handler) { pages_ = std::move(handler); }
    // Runs the command as the map would.
    void Command(int command);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CImageMap* map_ = nullptr;
    std::function<void(int)> pages_;
};

}  // namespace sl::ui
