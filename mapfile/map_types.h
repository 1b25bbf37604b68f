// The kinds of map file and of clickable area, and the limits of the map
// document's text fields.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sl {

// The three ways a map is stored; the same values are the map type of the
// map dialogs and a target's default image map type.
enum MapType : std::int16_t {
    kMapNcsa = 0,        // NCSA server map file
    kMapCern = 1,        // CERN server map file
    kMapClientSide = 2,  // a MAP element inside an HTML page
};

// Shape kinds: the command numbers of the three drawing tools.
enum ShapeKind : std::int16_t {
    SHAPE_RECT = 310,
    SHAPE_CIRCLE = 311,
    SHAPE_POLY = 312,
};

// Every text of the map document (URL, description, MAP name, paths) holds
// at most this many characters.
constexpr std::size_t kMapFieldLimit = 260;

// "NCSA", "CERN", "Client-side"; "" for a value out of range.
const char* MapTypeName(int type);

}  // namespace sl
