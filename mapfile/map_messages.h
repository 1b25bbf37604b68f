// The messages the map readers and writers report, and the checks of the
// document's text fields against their limit.
#pragma once

#include "base/clog.h"

#include <string>
#include <string_view>

namespace sl {

// Longest line the NCSA and CERN readers take; the writers put a polygon
// on one line, so this is far above the 511 characters type detection looks at.
constexpr std::size_t kMapLineLimit = 65536;

inline constexpr const char* kUnrecognizedShape = "Unrecognized shape";
inline constexpr const char* kNoUrlFound = "No URL found";
inline constexpr const char* kBadCoordinate = "Bad coordinate detected";
inline constexpr const char* kMemoryError = "Memory allocation error";
inline constexpr const char* kUnableToOpen = "Unable to open file";
inline constexpr const char* kUnableToWrite = "Unable to write to file";

// Kind 1 "File: %s %s" with the map path and the text.
void ReportMapLine(const std::string& mapPath, const char* text);
// Kind 1 "Memory allocation error" (17 when adding a shape by hand).
void ReportMemoryError(LogKind kind);
// Kind 1 "%s "%s"" with "Unable to open file" and the path.
void ReportUnableToOpen(const std::string& path);

// True when the value fits its field; otherwise reports kind 1
// "File: %s %s" with the path and "<field> longer than 260 characters".
[[nodiscard]] bool FieldFits(const std::string& path, const char* field, std::string_view value);
// A description read from a file is kept to its first 260 characters;
// a longer one is reported (kind 2) so the cut is never silent.
[[nodiscard]] std::string FittedDescription(const std::string& path, std::string_view text);

}  // namespace sl
