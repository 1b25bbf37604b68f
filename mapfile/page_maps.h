// Finding MAP elements and their extent in a page read by the HTML reader.
#pragma once

#include "mapfile/map_record.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sl {

class CHtmlDoc;
class CTag;

// Tag kinds of the closing tags, the rows after their opening tags.
constexpr std::int16_t kTagEndMap = 168;
constexpr std::int16_t kTagEndBody = 26;

struct PageMap {
    std::int32_t element = 0;  // element number in the reader's result
    std::int32_t position = 0;  // offset of its "<"
    bool named = false;
    std::string name;
};

// The MAP elements of the document in file order.
[[nodiscard]] std::vector<PageMap> ListPageMaps(CHtmlDoc& doc);

// A parameter's value by name, ignoring case: a defined parameter of the
// tag, or an extra one kept whole ("ALT=..." on an AREA). False when absent.
[[nodiscard]] bool TagParameter(const CTag& tag, const char* name, std::string& value);

// Walks from the chosen MAP: sets the record's MAP start, MAP end (0 when
// no /MAP follows before the next MAP or the end) and the items of a MAP
// without /MAP, and calls `area` for each AREA on the way with the offset
// of its "<" and the offset of the next element's "<" (-1 after the last).
void WalkPageMap(CHtmlDoc& doc, const PageMap& map, MapRecord& record,
                 const std::function<bool(CTag&, std::int32_t, std::int32_t)>& area);

// The tag whose "<" is at `position` in the page, as it stands there: up to
// and with the ">" that ends it (one inside double quotes does not count),
// but never past `limit` (the next element; -1: the end of the page).
// Empty when the page cannot be read there.
std::string TagTextAt(const std::string& page, std::int32_t position, std::int32_t limit);

// Reads the page and finds the first MAP named `name`; fills the record's
// place. False when the page has no such MAP.
[[nodiscard]] bool LocatePageMap(const std::string& page, const std::string& name, MapRecord& record);

// Offset of the last closing BODY tag of the page, or -1.
[[nodiscard]] long FindClosingBody(const std::string& page);

}  // namespace sl
