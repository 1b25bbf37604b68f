// CImageMap: the window-free side of the clickable picture that serves as
// the button bar of the settings dialogs. It reads the two pictures and the
// navigator map, answers clicks with the area's command and keeps which
// areas are highlighted; the dialog draws from it.
#pragma once

#include "project/cgfx.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sl {

class CImageMap {
public:
    struct Area {
        std::int32_t command = 0;
        bool highlighted = false;
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
        bool Holds(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
    };
    // Receives an area's command as if its button had been pressed.
    using CommandSink = std::function<void(int command)>;

    // Reads both pictures and the map file (a missing file gives no areas).
    CImageMap(CommandSink sink, const std::string& backgroundPath, const std::string& highlightPath,
              const std::string& mapPath);

    // (0, 0, background width, background height), or 300 x 300 without a
    // background picture.
    [[nodiscard]] DrawRect Bounds() const;
    // Sends the command of the first area, in file order, that holds the
    // point; returns it, or 0 when no area holds the point.
    int Click(int x, int y);
    // Marks every area that holds the point and unmarks the others; returns
    // the areas to draw again: each marked one (on every move) and each
    // that was marked until now.
    std::vector<int> MouseMoved(int x, int y);
    // The rectangle an area is drawn in: right and bottom edges included.
    // Corners come from a file, so a size beyond the int range is held at
    // its nearest limit.
    [[nodiscard]] static DrawRect AreaDrawRect(const Area& area);
    // The part of an area's rectangle that lies inside Bounds(); width and
    // height are 0 when nothing of it does.
    [[nodiscard]] DrawRect VisibleDrawRect(const Area& area) const;

    [[nodiscard]] const std::vector<Area>& areas() const { return areas_; }
    // The pictures; null when a file could not be read.
    [[nodiscard]] const CGfx* background() const { return background_.get(); }
    [[nodiscard]] const CGfx* highlight() const { return highlight_.get(); }

    // Reads a navigator map: "#" comment lines and "rect COMMAND X1,Y1 X2,Y2"
    // lines (lines of up to 260 characters); every other line is ignored.
    [[nodiscard]] static std::vector<Area> ReadAreas(const std::string& mapPath);

private:
    CommandSink sink_;
    std::unique_ptr<CGfx> background_;
    std::unique_ptr<CGfx> highlight_;
    std::vector<Area> areas_;
};

}  // namespace sl
