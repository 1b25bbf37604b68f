#include "mapfile/ncsa_format.h"

#include "base/bfile.h"
#include "base/clog.h"
#include "base/paths.h"
#include "mapfile/map_messages.h"
#include "mapfile/map_text.h"

#include <algorithm>
#include <cmath>
#include <new>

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

}  // namespace

bool ReadNcsa(const std::string& mapPath, MapRecord& record, std::vector<CMapShape>& shapes) {
    BFile file(mapPath, O_RDONLY);
    if (!file.isOpen()) {
        ReportUnableToOpen(mapPath);
        return false;
    }
    bool ok = true;
    std::string pending;  // the description of the next shape or default line
    MapLineReader lines(file, kMapLineLimit);
    std::string raw;
    try {
        while (lines.Next(raw)) {
            if (lines.tooLong()) {
                ReportMapLine(mapPath, "Line longer than 65536 characters");
                ok = false;
                pending.clear();
                continue;
            }
            std::string_view text = SkipBlanks(raw);
            if (!text.empty() && text[0] == '#') {
                pending = FittedDescription(mapPath, SkipBlanks(text.substr(1)));
                continue;
            }
            std::string description = std::move(pending);
            pending.clear();
            std::string lower = AsciiLowerCopy(text);
            std::string_view rest = lower;
            std::string_view keyword = TakeToken(rest);
            std::string_view url = TakeToken(rest);
            std::int16_t kind = 0;
            bool isDefault = keyword == "default";
            if (keyword == "rect") kind = SHAPE_RECT;
            else if (keyword == "circle") kind = SHAPE_CIRCLE;
            else if (keyword == "poly") kind = SHAPE_POLY;
            if (!kind && !isDefault) {
                ReportMapLine(mapPath, kUnrecognizedShape);
                ok = false;
                continue;
            }
            if (url.empty()) {
                ReportMapLine(mapPath, kNoUrlFound);
                ok = false;
                continue;
            }
            if (!FieldFits(mapPath, "URL", url)) {
                ok = false;
                continue;
            }
            if (isDefault) {
                record.defaultUrl = std::string(url);
                record.defaultDescription = std::move(description);
                continue;
            }
            CMapShape shape;
            shape.kind = kind;
            shape.url = std::string(url);
            MapPoint p;
            while (TakePair(rest, p)) shape.points.push_back(p);
            if (shape.points.size() < 2) {
                ReportMapLine(mapPath, kBadCoordinate);
                ok = false;
                continue;
            }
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
            shapes.push_back(std::move(shape));
        }
    } catch (const std::bad_alloc&) {
        ReportMemoryError(kLogError);
        return false;
    }
    return ok;
}

}  // namespace sl
