#include "mapfile/detect_map_type.h"

#include "base/bfile.h"
#include "base/clog.h"
#include "base/paths.h"
#include "mapfile/map_text.h"
#include "mapfile/map_types.h"

namespace sl {

int DetectMapTypeOfFile(const std::string& mapPath) {
    BFile file(mapPath, O_RDONLY);
    if (!file.isOpen()) return kMapFileMissing;
    // The extensions are found ignoring case: "MENU.MAP" is as much a map
    // file as "menu.map" on a file system that keeps case.
    const std::string lowerPath = AsciiLowerCopy(mapPath);
    const bool htmPath = lowerPath.find(".htm") != std::string::npos;
    const bool mapFilePath = lowerPath.find(".map") != std::string::npos;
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
