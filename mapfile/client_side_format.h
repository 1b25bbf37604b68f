// Client-side maps: a MAP element with its AREA elements inside an HTML
// page, read through the program's HTML reader and written back in place.
#pragma once

#include "mapfile/cmapshape.h"
#include "mapfile/map_record.h"

#include <functional>
#include <string>
#include <vector>

namespace sl {

class UiServices;

struct ClientSideOptions {
    // Opens the status window while the page is read, and offers the
    // choice when the page holds several MAP elements. May be null.
    UiServices* ui = nullptr;
    // When set, answers the choice instead of the front end: the names in
    // file order in, the chosen index (or -1 for none) out.
    std::function<int(const std::vector<std::string>&)> chooseMap;
    // The picture's size: a rectangle from (0,0) to exactly this size is
    // the map's default. Without a picture there is no such rectangle.
    bool haveSize = false;
    int width = 0;
    int height = 0;
};

// Reads the chosen MAP element of the page: its NAME, its place in the page
// and its areas. A bad area is reported and not read, and an area the
// editor has no form for (a default without a link) is not read either;
// both keep their page text in the record's kept areas. True when no area
// was reported (a page without the MAP counts as read).
[[nodiscard]] bool ReadClientSide(const std::string& mapPath, const ClientSideOptions& options, MapRecord& record,
                                  std::vector<CMapShape>& shapes);

// The MAP element as the editor writes it, without its closing tag: the
// shapes, the kept areas as they were read, then the default.
[[nodiscard]] std::string ClientSideMapElement(const MapRecord& record, const std::vector<CMapShape>& shapes, int width,
                                               int height);

// Writes the map into its page, atomically. A map with a place in the page
// replaces exactly that span and keeps every other byte. A map without one
// (a new map, a page without MAP, a cancelled choice) goes before the page's
// closing BODY tag, else at its end; a missing or empty page becomes a new
// page holding just the map. Afterwards the record holds the map's new place.
[[nodiscard]] bool WriteClientSide(const std::string& mapPath, MapRecord& record, const std::vector<CMapShape>& shapes,
                                   int width, int height);

}  // namespace sl
