/*
 * Words the log messages shared by the map readers and writers, and holds text fields to
 * kMapFieldLimit. A value over the limit is either refused with FieldFits or shortened with
 * FittedDescription, and both report it.
 */
#include "mapfile/map_messages.h"

#include "base/clog.h"
#include "mapfile/map_types.h"

namespace sl {

void ReportMapLine(const std::string& mapPath, const char* text) {
    Log().Report(kLogError, "File: %s %s", mapPath.c_str(), text);
}

void ReportMemoryError(LogKind kind) { Log().Report(kind, "%s", kMemoryError); }

void ReportUnableToOpen(const std::string& path) { Log().Report(kLogError, "%s \"%s\"", kUnableToOpen, path.c_str()); }

bool FieldFits(const std::string& path, const char* field, std::string_view value) {
    // The limit itself still fits: 260 characters pass, 261 are refused.
    if (value.size() <= kMapFieldLimit) return true;
    Log().Report(kLogError, "File: %s %s longer than %zu characters", path.c_str(), field, kMapFieldLimit);
    return false;
}

std::string FittedDescription(const std::string& path, std::string_view text) {
    if (text.size() <= kMapFieldLimit) return std::string(text);
    Log().Report(kLogWarning, "File: %s Description longer than %zu characters cut to %zu", path.c_str(),
                 kMapFieldLimit, kMapFieldLimit);
    // A description of 300 characters keeps its first 260.
    return std::string(text.substr(0, kMapFieldLimit));
}

}  // namespace sl
