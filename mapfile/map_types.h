// The kinds of map file and of clickable area, and the limits of the map
// document's text fields.
#pragma once

#include "project/target.h"

#include <cstddef>
#include <cstdint>

namespace sl {

// The three ways a map is stored are the values of a target's default
// image map type (MapType of project/target.h): NCSA and CERN server map
// files, and a MAP element inside an HTML page.
constexpr MapType kMapClientSide = kMapClient;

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
[[nodiscard]] const char* MapTypeName(int type);

}  // namespace sl
