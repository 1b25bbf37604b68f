#include "mapfile/cern_format.h"

#include "base/bfile.h"
#include "base/clog.h"
#include "base/paths.h"
#include "mapfile/map_messages.h"
#include "mapfile/map_text.h"

#include <new>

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

}  // namespace

bool ReadCern(const std::string& mapPath, MapRecord& record, std::vector<CMapShape>& shapes) {
    BFile file(mapPath, O_RDONLY);
    if (!file.isOpen()) {
        ReportUnableToOpen(mapPath);
        return false;
    }
    bool ok = true;
    MapLineReader lines(file, kMapLineLimit);
    std::string raw;
    try {
        while (lines.Next(raw)) {
            if (lines.tooLong()) {
                ReportMapLine(mapPath, "Line longer than 65536 characters");
                ok = false;
                continue;
            }
            std::string_view text = TrimTrailingBlanks(SkipBlanks(raw));
            // The URL is the text after the last blank; the line's first
            // character never counts as that blank.
            std::size_t blank = text.size() > 1 ? text.find_last_of(" \t") : std::string_view::npos;
            if (blank == std::string_view::npos || blank == 0 || blank + 1 >= text.size()) {
                ReportMapLine(mapPath, kNoUrlFound);
                ok = false;
                continue;
            }
            std::string_view url = text.substr(blank + 1);
            std::string lower = AsciiLowerCopy(text.substr(0, blank));
            std::string_view rest = lower;
            std::string_view keyword = TakeToken(rest);
            std::int16_t kind = 0;
            bool isDefault = false;
            if (keyword == "rect") kind = SHAPE_RECT;
            else if (keyword == "circle") kind = SHAPE_CIRCLE;
            else if (keyword == "poly") kind = SHAPE_POLY;
            else if (keyword == "default") isDefault = true;
            else {
                ReportMapLine(mapPath, kUnrecognizedShape);
                ok = false;
                continue;
            }
            if (!FieldFits(mapPath, "URL", url)) {
                ok = false;
                continue;
            }
            if (isDefault) {
                record.defaultUrl = std::string(url);
                record.defaultDescription.clear();
                continue;
            }
            CMapShape shape;
            shape.kind = kind;
            shape.url = std::string(url);
            MapPoint p;
            if (kind == SHAPE_CIRCLE) {
                if (!TakePoint(rest, p)) {
                    ReportMapLine(mapPath, kBadCoordinate);
                    ok = false;
                    continue;
                }
                std::string_view radiusText = TakeToken(rest);
                if (radiusText.empty()) {
                    ReportMapLine(mapPath, kBadCoordinate);
                    ok = false;
                    continue;
                }
                long long r = LeadingNumber(radiusText);
                shape.points = {{ClampCoordinate(p.x - r), ClampCoordinate(p.y - r)},
                                {ClampCoordinate(p.x + r), ClampCoordinate(p.y + r)}};
            } else {
                while (TakePoint(rest, p)) shape.points.push_back(p);
                if (shape.points.size() < 2) {
                    ReportMapLine(mapPath, kBadCoordinate);
                    ok = false;
                    continue;
                }
            }
            shapes.push_back(std::move(shape));
        }
    } catch (const std::bad_alloc&) {
        ReportMemoryError(kLogError);
        return false;
    }
    return ok;
}

}  // namespace sl
