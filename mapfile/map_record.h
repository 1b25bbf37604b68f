// The map document's record: its type, its two files, the client-side
// MAP element's name and place, and the map's default.
#pragma once

#include "mapfile/map_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sl {

// A client-side AREA tag the editor did not read, as it stood in the page,
// and its place among the areas read: the number of shapes read before it.
struct KeptArea {
    std::size_t shapesBefore = 0;
    std::string text;
};

struct MapRecord {
    // 1 while the new-map dialog edits the record, 2 while the properties
    // dialog does; no meaning elsewhere.
    std::int16_t dialogMode = 0;
    std::int16_t mapType = kMapNcsa;
    std::string imagePath;
    std::string mapPath;
    std::string mapName;  // NAME of the client-side MAP element
    std::string defaultUrl;  // empty: the map has no default
    std::string defaultDescription;
    // Offset of the "<" of the MAP tag in the page that holds the map; 0
    // while the map has no place in a page.
    std::int32_t mapStart = 0;
    // Offset of the "<" of the closing /MAP tag; 0 while none was found.
    std::int32_t mapEnd = 0;
    // For a MAP without /MAP: the offsets of the MAP tag and of each AREA
    // tag read as part of it, so a save can take exactly those tags out.
    std::vector<std::int32_t> mapItems;
    // The AREA tags of the client-side MAP that the editor did not read (a
    // shape it does not know, too few numbers, no link of a kind it keeps),
    // as they stood in the page: a save writes them back unchanged, in
    // their place among the shapes.
    std::vector<KeptArea> keptAreas;
};

}  // namespace sl
