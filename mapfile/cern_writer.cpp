/*
 * Builds the whole map text in memory, an optional default line followed by one line per shape,
 * and then hands it to a MapOutput in one piece. Commit decides the result.
 */
#include "mapfile/cern_format.h"
#include "mapfile/map_format_text.h"
#include "mapfile/map_output.h"

namespace sl {
namespace {

std::string CernText(const MapRecord& record, const std::vector<CMapShape>& shapes) {
    std::string out;
    if (!record.defaultUrl.empty()) out += MapFormat("default %s\r\n", record.defaultUrl.c_str());
    for (const CMapShape& s : shapes) {
        if (s.kind == SHAPE_CIRCLE) {
            // A circle is stored as two opposite corners of its box. With fewer there is no centre
            // or radius to work out, so the shape gets no line.
            if (s.points.size() < 2) continue;
            MapPoint c = s.CircleCentre();
            out += "circle";
            out += MapFormat(" (%d", c.x);
            out += MapFormat(",%d)", c.y);
            out += MapFormat(" %d %s\r\n", s.CircleRadius(), s.url.c_str());
            continue;
        }
        out += s.kind == SHAPE_POLY ? "poly" : "rect";
        for (const MapPoint& p : s.points) out += MapFormat(" (%d,%d)", p.x, p.y);
        out += " " + s.url + "\r\n";
    }
    return out;
}

}  // namespace

bool WriteCern(const std::string& mapPath, const MapRecord& record, const std::vector<CMapShape>& shapes) {
    MapOutput out(mapPath, mapPath);
    if (!out.isOpen()) return false;
    out.Write(CernText(record, shapes));
    return out.Commit();
}

}  // namespace sl
