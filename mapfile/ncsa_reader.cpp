#include "mapfile/ncsa_format.h"

#include "base/paths.h"
#include "mapfile/map_line_loop.h"
#include "mapfile/map_messages.h"
#include "mapfile/map_text.h"

#include <algorithm>
#include <cmath>

namespace sl {
namespace {

// Takes "X,Y" pairs: X up to the next comma, Y up to the next blank.
bool TakePair(std::string_view& rest, MapPoint& point) {
    rest = SkipBlanks(rest);
    std::size_t comma = rest.find(',');
    if (rest.empty() || comma == std::string_view::npos) return false;
    std::string_view x = rest.substr(0, comma);
    // A blank before the comma means the X token ended without one.
    for (char c : x)
        if (IsBlank(c)) return false;
    rest.remove_prefix(comma + 1);
    rest = SkipBlanks(rest);
    std::string_view y = TakeToken(rest);
    if (y.empty()) return false;
    point = {LeadingNumber(x), LeadingNumber(y)};
    return true;
}

// A line of an NCSA file: a "#" comment gives the description of the next
// shape or default line; the rest are lower-cased before they are read.
class NcsaLineParser final : public MapLineParser {
public:
    NcsaLineParser(const std::string& mapPath, MapRecord& record, std::vector<CMapShape>& shapes)
        : mapPath_(mapPath), record_(record), shapes_(shapes) {}

    bool Take(std::string_view raw) override {
        std::string_view text = SkipBlanks(raw);
        if (!text.empty() && text[0] == '#') {
            pending_ = FittedDescription(mapPath_, SkipBlanks(text.substr(1)));
            return true;
        }
        std::string description = std::move(pending_);
        pending_.clear();
        std::string lower = AsciiLowerCopy(text);
        std::string_view rest = lower;
        std::string_view keyword = TakeToken(rest);
        std::string_view url = TakeToken(rest);
        std::int16_t kind = 0;
        bool isDefault = keyword == "default";
        if (keyword == "rect")
            kind = SHAPE_RECT;
        else if (keyword == "circle")
            kind = SHAPE_CIRCLE;
        else if (keyword == "poly")
            kind = SHAPE_POLY;
        if (!kind && !isDefault) return RefuseMapLine(mapPath_, kUnrecognizedShape);
        if (url.empty()) return RefuseMapLine(mapPath_, kNoUrlFound);
        if (!FieldFits(mapPath_, "URL", url)) return false;
        if (isDefault) {
            record_.defaultUrl = std::string(url);
            record_.defaultDescription = std::move(description);
            return true;
        }
        CMapShape shape;
        shape.kind = kind;
        shape.url = std::string(url);
        MapPoint p;
        while (TakePair(rest, p)) shape.points.push_back(p);
        if (shape.points.size() < 2) return RefuseMapLine(mapPath_, kBadCoordinate);
        if (kind == SHAPE_CIRCLE) {
            // The file gives the centre and any point on the circle; the
            // document keeps the corners of the circle's bounding square, so
            // the radius is the distance between the two, whatever the
            // direction of the edge point.
            MapPoint centre = shape.points[0];
            MapPoint edge = shape.points[1];
            double dx = static_cast<double>(edge.x) - centre.x;
            double dy = static_cast<double>(edge.y) - centre.y;
            long long r = std::llround(std::min(std::sqrt(dx * dx + dy * dy), 4294967295.0));
            shape.points = {{ClampCoordinate(centre.x - r), ClampCoordinate(centre.y - r)},
                            {ClampCoordinate(centre.x + r), ClampCoordinate(centre.y + r)}};
        }
        shape.description = std::move(description);
        shapes_.push_back(std::move(shape));
        return true;
    }
    // A comment before a line that was passed over describes nothing.
    void PassedOver() override { pending_.clear(); }

private:
    const std::string& mapPath_;
    MapRecord& record_;
    std::vector<CMapShape>& shapes_;
    std::string pending_;  // the description of the next shape or default line
};

}  // namespace

bool ReadNcsa(const std::string& mapPath, MapRecord& record, std::vector<CMapShape>& shapes) {
    NcsaLineParser parser(mapPath, record, shapes);
    return ReadMapLines(mapPath, parser);
}

}  // namespace sl
