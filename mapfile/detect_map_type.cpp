#include "mapfile/detect_map_type.h"

#include "base/bfile.h"
#include "base/clog.h"
#include "base/file_kinds.h"
#include "base/paths.h"
#include "mapfile/map_text.h"
#include "mapfile/map_types.h"

namespace sl {

int DetectMapTypeOfFile(const std::string& mapPath) {
    BFile file(mapPath, O_RDONLY);
    if (!file.isOpen()) return kMapFileMissing;
    // Only the file's own name counts, not the folders it lies in: a
    // "nav.map" inside "site.html.d/" is a map file.
    const std::string name = FileNamePart(mapPath);
    const bool htmPath = FileClassOf(name) == kClassHtml;
    const bool mapFilePath = FileClassOf(name) == kClassImageMap;
    MapLineReader lines(file, 511);
    std::string line;
    while (lines.Next(line)) {
        std::string lower = AsciiLowerCopy(line);
        // "coords" decides as well: an AREA without SHAPE is a rectangle and
        // names no shape at all.
        const bool coords = lower.find("coords") != std::string::npos;
        if (!coords && lower.find("circle") == std::string::npos && lower.find("rect") == std::string::npos &&
            lower.find("poly") == std::string::npos)
            continue;
        if (coords || htmPath) return kMapClientSide;
        if (lower.find('(') != std::string::npos && mapFilePath) return kMapCern;
        if (mapFilePath) return kMapNcsa;
    }
    return kMapTypeUnknown;
}

int DetectMapType(const std::string& mapPath) {
    int type = DetectMapTypeOfFile(mapPath);
    if (type == kMapFileMissing) {
        Log().Report(kLogWarning, "File: %s %s", mapPath.c_str(), "Couldn't find map file");
        return -1;
    }
    if (type == kMapTypeUnknown) {
        Log().Report(kLogWarning | kLogBox, "\"%s\"\r\ncontains an unrecognized map format.", mapPath.c_str());
        return -1;
    }
    return type;
}

}  // namespace sl
