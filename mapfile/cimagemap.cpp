/*
 * Loads two pictures and a list of rectangular areas once, in the constructor, and then answers
 * mouse events from that list. Click and MouseMoved test points the same way, but Click stops at
 * the first hit while MouseMoved visits each area to update its highlight flag. The drawing
 * rectangles are worked out on demand from the area corners and the background's size.
 */
#include "mapfile/cimagemap.h"

#include "base/bfile.h"
#include "base/paths.h"
#include "mapfile/cmapshape.h"
#include "mapfile/map_text.h"

#include <algorithm>

namespace sl {
namespace {

std::unique_ptr<CGfx> ReadPicture(const std::string& path) {
    auto picture = std::make_unique<CGfx>(path, true);
    // A picture that fails to load becomes null, which is what Bounds tests before it falls back
    // to a fixed size.
    if (!picture->IsValid()) picture.reset();
    return picture;
}

// "X,Y": X up to a comma, Y up to a blank; both must be there.
bool TakeCorner(std::string_view& rest, std::int32_t& x, std::int32_t& y) {
    rest = SkipBlanks(rest);
    std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos || comma == 0) return false;
    std::string_view xs = rest.substr(0, comma);
    // Without this check "10 20,30" would pass "10 20" on as X.
    if (xs.find_first_of(" \t") != std::string_view::npos) return false;
    rest.remove_prefix(comma + 1);
    std::string_view ys = TakeToken(rest);
    if (ys.empty()) return false;
    x = LeadingNumber(xs);
    y = LeadingNumber(ys);
    return true;
}

}  // namespace

CImageMap::CImageMap(CommandSink sink, const std::string& backgroundPath, const std::string& highlightPath,
                     const std::string& mapPath)
    : sink_(std::move(sink)),
      background_(ReadPicture(backgroundPath)),
      highlight_(ReadPicture(highlightPath)),
      areas_(ReadAreas(mapPath)) {}

std::vector<CImageMap::Area> CImageMap::ReadAreas(const std::string& mapPath) {
    std::vector<Area> areas;
    BFile file(mapPath, O_RDONLY);
    if (!file.isOpen()) return areas;
    MapLineReader lines(file, 260);
    std::string raw;
    while (lines.Next(raw)) {
        if (lines.tooLong()) continue;
        std::string_view text = SkipBlanks(raw);
        if (!text.empty() && text[0] == '#') continue;
        // The tokens below are views into this copy, so it must stay alive and unchanged until the
        // command number has been read.
        std::string lower = AsciiLowerCopy(text);
        std::string_view rest = lower;
        if (TakeToken(rest) != "rect") continue;
        std::string_view command = TakeToken(rest);
        if (command.empty()) continue;
        Area a;
        // The second corner is read from where the first one stopped, so the order of the two
        // calls matters.
        if (!TakeCorner(rest, a.left, a.top) || !TakeCorner(rest, a.right, a.bottom)) continue;
        a.command = LeadingNumber(command);
        areas.push_back(a);
    }
    return areas;
}

DrawRect CImageMap::Bounds() const {
    if (!background_) return {0, 0, 300, 300};
    return {0, 0, background_->Width(), background_->Height()};
}

int CImageMap::Click(int x, int y) {
    for (const Area& a : areas_) {
        if (!a.Holds(x, y)) continue;
        if (sink_) sink_(a.command);
        return a.command;
    }
    return 0;
}

std::vector<int> CImageMap::MouseMoved(int x, int y) {
    std::vector<int> redraw;
    for (std::size_t i = 0; i < areas_.size(); ++i) {
        Area& a = areas_[i];
        bool holds = a.Holds(x, y);
        // The old flag has to be tested before the next line overwrites it, or an area the pointer
        // has just left would not be drawn again.
        if (holds || a.highlighted) redraw.push_back(static_cast<int>(i));
        a.highlighted = holds;
    }
    return redraw;
}

DrawRect CImageMap::AreaDrawRect(const Area& area) {
    // Left 10 and right 19 give a width of 10. The subtraction is done in 64 bits because
    // far-apart corners would overflow an int.
    return {area.left, area.top, ClampCoordinate(static_cast<long long>(area.right) - area.left + 1),
            ClampCoordinate(static_cast<long long>(area.bottom) - area.top + 1)};
}

DrawRect CImageMap::VisibleDrawRect(const Area& area) const {
    const DrawRect bounds = Bounds();
    // Edges as half-open ranges in 64 bits: the corners may lie anywhere.
    const long long left = std::max<long long>(area.left, bounds.left);
    const long long top = std::max<long long>(area.top, bounds.top);
    const long long right =
        std::min<long long>(static_cast<long long>(area.right) + 1, static_cast<long long>(bounds.left) + bounds.width);
    const long long bottom = std::min<long long>(static_cast<long long>(area.bottom) + 1,
                                                 static_cast<long long>(bounds.top) + bounds.height);
    // Past this test the size is within the bounds and fits an int. With bounds 300 wide, an area
    // from 290 to 320 gets left 290, right 300 and width 10.
    if (right <= left || bottom <= top) return {bounds.left, bounds.top, 0, 0};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

}  // namespace sl
