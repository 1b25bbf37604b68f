// CERN map files: "rect (X1,Y1) (X2,Y2) URL", "circle (X,Y) R URL",
// "poly (X1,Y1) ... (XN,YN) URL" and "default URL"; no comments and no
// descriptions. URLs keep their case.
#pragma once

#include "mapfile/cmapshape.h"
#include "mapfile/map_record.h"

#include <string>
#include <vector>

namespace sl {

// Appends the file's shapes and sets the record's default; a bad line is
// reported and reading goes on. True when no line reported an error.
[[nodiscard]] bool ReadCern(const std::string& mapPath, MapRecord& record, std::vector<CMapShape>& shapes);
// Writes the map to the path atomically; false (reported) on failure.
[[nodiscard]] bool WriteCern(const std::string& mapPath, const MapRecord& record, const std::vector<CMapShape>& shapes);

}  // namespace sl
