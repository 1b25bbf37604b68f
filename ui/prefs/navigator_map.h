// The clickable areas of a picture navigator: read from a map file of
// "rect COMMAND X1,Y1 X2,Y2" lines, hit-tested by click and by pointer
// movement. The navigator window (CImageMap) draws and sends commands over
// this; it holds no window itself.
#pragma once

#include <string>
#include <vector>

namespace sl::ui {

struct NavigatorArea {
    int command = 0;
    bool highlighted = false;
    int left = 0, top = 0, right = 0, bottom = 0;
};

class NavigatorMap {
public:
    virtual ~NavigatorMap() = default;
    // Reads the areas; a file that cannot be opened gives none.
    virtual void Read(const std::string& mapPath) = 0;
    virtual const std::vector<NavigatorArea>& Areas() const = 0;
    // The command of the first area in file order with left <= x < right and
    // top <= y < bottom; 0 when none holds the point.
    virtual int Click(int x, int y) const = 0;
    // Marks the areas that hold the point (as Click tests it) and unmarks the
    // others; true when any area changed.
    virtual bool MouseMoved(int x, int y) = 0;
};

// The map reader used by the navigator windows.
class NavigatorRectMap : public NavigatorMap {
public:
    void Read(const std::string& mapPath) override;
    const std::vector<NavigatorArea>& Areas() const override { return areas_; }
    int Click(int x, int y) const override;
    bool MouseMoved(int x, int y) override;

private:
    std::vector<NavigatorArea> areas_;
};

}  // namespace sl::ui
