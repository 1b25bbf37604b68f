/*
 * Builds the whole NCSA text in memory and then writes it in one go. NcsaText puts the default
 * first and the shapes after it in their order, with a description as a "#" line directly before
 * its own line, because the reader gives a comment to the line that follows. WriteNcsa passes that
 * text to a MapOutput, and Commit decides the result.
 */
#include "mapfile/map_format_text.h"
#include "mapfile/map_output.h"
#include "mapfile/ncsa_format.h"

namespace sl {
namespace {

std::string NcsaText(const MapRecord& record, const std::vector<CMapShape>& shapes) {
    std::string out;
    if (!record.defaultUrl.empty()) {
        const std::string& d =
            record.defaultDescription.empty() ? std::string("Default URL") : record.defaultDescription;
        out += MapFormat("# %s\r\n", d.c_str());
        out += MapFormat("default %s\r\n", record.defaultUrl.c_str());
    }
    for (const CMapShape& s : shapes) {
        if (!s.description.empty()) out += MapFormat("# %s\r\n", s.description.c_str());
        if (s.kind == SHAPE_CIRCLE) {
            if (s.points.size() < 2) continue;
            // The points are corners of the bounding square, while the file wants the centre and a
            // point on the circle, so both are derived here.
            MapPoint c = s.CircleCentre();
            out += MapFormat("circle %s", s.url.c_str());
            out += MapFormat(" %d", c.x);
            out += MapFormat(",%d", c.y);
            // The edge point lies on the circle, level with the centre.
            out += MapFormat(" %d,%d\r\n", ClampCoordinate(static_cast<long long>(c.x) + s.CircleRadius()), c.y);
            continue;
        }
        out += s.kind == SHAPE_POLY ? "poly " : "rect ";
        out += s.url;
        for (const MapPoint& p : s.points) out += MapFormat(" %d,%d", p.x, p.y);
        out += "\r\n";
    }
    return out;
}

}  // namespace

bool WriteNcsa(const std::string& mapPath, const MapRecord& record, const std::vector<CMapShape>& shapes) {
    MapOutput out(mapPath, mapPath);
    if (!out.isOpen()) return false;
    out.Write(NcsaText(record, shapes));
    return out.Commit();
}

}  // namespace sl
