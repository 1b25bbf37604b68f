#include "mapfile/cern_format.h"

#include "base/paths.h"
#include "mapfile/map_line_loop.h"
#include "mapfile/map_messages.h"
#include "mapfile/map_text.h"

namespace sl {
namespace {

// Takes one "(X,Y)" point: the text up to the next comma without its first
// character, then the text up to the next blank (the ")" ends the number).
bool TakePoint(std::string_view& rest, MapPoint& point) {
    // A ")" left over from a "( X , Y )" written with blanks is passed over.
    while (!rest.empty() && (IsBlank(rest[0]) || rest[0] == ')')) rest.remove_prefix(1);
    if (rest.empty() || rest[0] != '(') return false;
    std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return false;
    std::string_view x = SkipBlanks(rest.substr(1, comma - 1));
    rest.remove_prefix(comma + 1);
    std::string_view y = TakeToken(rest);
    if (y.empty()) return false;
    point = {LeadingNumber(x), LeadingNumber(y)};
    return true;
}

// A line of a CERN file: the keyword and points, then the URL after the
// last blank; only the part before the URL is lower-cased.
class CernLineParser final : public MapLineParser {
public:
    CernLineParser(const std::string& mapPath, MapRecord& record, std::vector<CMapShape>& shapes)
        : mapPath_(mapPath), record_(record), shapes_(shapes) {}

    bool Take(std::string_view raw) override {
        std::string_view text = TrimTrailingBlanks(SkipBlanks(raw));
        // The URL is the text after the last blank; the line's first
        // character never counts as that blank.
        std::size_t blank = text.size() > 1 ? text.find_last_of(" \t") : std::string_view::npos;
        if (blank == std::string_view::npos || blank == 0 || blank + 1 >= text.size())
            return RefuseMapLine(mapPath_, kNoUrlFound);
        std::string_view url = text.substr(blank + 1);
        std::string lower = AsciiLowerCopy(text.substr(0, blank));
        std::string_view rest = lower;
        std::string_view keyword = TakeToken(rest);
        std::int16_t kind = 0;
        bool isDefault = false;
        if (keyword == "rect")
            kind = SHAPE_RECT;
        else if (keyword == "circle")
            kind = SHAPE_CIRCLE;
        else if (keyword == "poly")
            kind = SHAPE_POLY;
        else if (keyword == "default")
            isDefault = true;
        else
            return RefuseMapLine(mapPath_, kUnrecognizedShape);
        if (!FieldFits(mapPath_, "URL", url)) return false;
        if (isDefault) {
            record_.defaultUrl = std::string(url);
            record_.defaultDescription.clear();
            return true;
        }
        CMapShape shape;
        shape.kind = kind;
        shape.url = std::string(url);
        MapPoint p;
        if (kind == SHAPE_CIRCLE) {
            if (!TakePoint(rest, p)) return RefuseMapLine(mapPath_, kBadCoordinate);
            std::string_view radiusText = TakeToken(rest);
            if (radiusText.empty()) return RefuseMapLine(mapPath_, kBadCoordinate);
            long long r = LeadingNumber(radiusText);
            shape.points = {{ClampCoordinate(p.x - r), ClampCoordinate(p.y - r)},
                            {ClampCoordinate(p.x + r), ClampCoordinate(p.y + r)}};
        } else {
            while (TakePoint(rest, p)) shape.points.push_back(p);
            if (shape.points.size() < 2) return RefuseMapLine(mapPath_, kBadCoordinate);
        }
        shapes_.push_back(std::move(shape));
        return true;
    }

private:
    const std::string& mapPath_;
    MapRecord& record_;
    std::vector<CMapShape>& shapes_;
};

}  // namespace

bool ReadCern(const std::string& mapPath, MapRecord& record, std::vector<CMapShape>& shapes) {
    CernLineParser parser(mapPath, record, shapes);
    return ReadMapLines(mapPath, parser);
}

}  // namespace sl
