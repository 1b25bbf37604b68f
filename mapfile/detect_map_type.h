// Telling the three map file types apart by their first shape line.
#pragma once

#include <string>

namespace sl {

// Result of DetectMapType when no type was found.
constexpr int kMapTypeUnknown = -1;
// Result when the file could not be opened.
constexpr int kMapFileMissing = -2;

// Reads the map file's lines (at most 511 characters each, lower-cased)
// until one names a shape ("circle", "rect" or "poly" anywhere in it) or
// holds "coords", and decides: "coords" in the line or a page name (".htm",
// ".html", ".sht", ".shtml") gives client-side; "(" in the line and a map
// file name (".map") CERN; a map file name NCSA. The names are the file's
// own, by its extension, ignoring case; the folders do not count. Returns a MapType, kMapTypeUnknown or
// kMapFileMissing; reports nothing.
[[nodiscard]] int DetectMapTypeOfFile(const std::string& mapPath);

// The same, reporting the outcome: kind 2 "File: %s %s" with the path and
// "Couldn't find map file", or kind 18 ""%s"\r\ncontains an unrecognized
// map format."; a MapType or -1.
[[nodiscard]] int DetectMapType(const std::string& mapPath);

}  // namespace sl
