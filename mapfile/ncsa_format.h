// NCSA map files: "#" comment lines (the next shape's description) and
// lines "rect URL X1,Y1 X2,Y2", "circle URL CX,CY EX,EY",
// "poly URL X1,Y1 ... XN,YN" and "default URL".
#pragma once

#include "mapfile/cmapshape.h"
#include "mapfile/map_record.h"

#include <string>
#include <vector>

namespace sl {

// Appends the file's shapes and sets the record's default. Every line is
// lower-cased, its URL too; comment text keeps its case. A bad line is
// reported and reading goes on; true when no line reported an error.
[[nodiscard]] bool ReadNcsa(const std::string& mapPath, MapRecord& record, std::vector<CMapShape>& shapes);
// Writes the map to the path atomically; false (reported) on failure.
[[nodiscard]] bool WriteNcsa(const std::string& mapPath, const MapRecord& record, const std::vector<CMapShape>& shapes);

}  // namespace sl
