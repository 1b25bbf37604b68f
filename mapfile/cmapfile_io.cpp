// Reading and writing the map document's file, and the question before it
// is replaced.
#include "base/clog.h"
#include "base/ui_services.h"
#include "mapfile/cern_format.h"
#include "mapfile/client_side_format.h"
#include "mapfile/cmapfile.h"
#include "mapfile/detect_map_type.h"
#include "mapfile/map_messages.h"
#include "mapfile/ncsa_format.h"

namespace sl {
namespace {

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

bool HasBlank(const std::string& s) { return s.find_first_of(" \t") != std::string::npos; }

}  // namespace

// The path is checked and the type detected before anything is cleared, so a file that is missing
// or of an unknown type leaves the record and the shapes as they were. After that the old contents
// go, and the reader for the detected type fills record_ and shapes_ directly.
bool CMapFile::LoadMap() {
    const std::string& path = record_.mapPath;
    if (!FieldFits(path, "Map path", path)) return false;
    int type = DetectMapType(path);
    if (type < 0) return false;
    record_.mapType = static_cast<std::int16_t>(type);
    // Only what comes out of the map file is emptied. mapPath and imagePath must stay: path is a
    // reference to record_.mapPath, and the readers below still use it.
    record_.mapName.clear();
    record_.defaultUrl.clear();
    record_.defaultDescription.clear();
    record_.mapStart = 0;
    record_.mapEnd = 0;
    record_.mapItems.clear();
    record_.keptAreas.clear();
    ClearShapes();
    Log().Report(kLogStatus, "%s", "Loading map file...");
    bool ok = false;
    if (type == kMapNcsa) {
        ok = ReadNcsa(path, record_, shapes_);
    } else if (type == kMapCern) {
        ok = ReadCern(path, record_, shapes_);
    } else {
        ClientSideOptions options;
        options.ui = &ui_;
        options.chooseMap = chooseMap;
        // The picture's size reaches the client-side reader only from here, so a picture has to be
        // loaded before its map. Without one, haveSize is false and both sizes are 0.
        options.haveSize = imageLoaded_;
        options.width = width_;
        options.height = height_;
        ok = ReadClientSide(path, options, record_, shapes_);
    }
    if (ok) {
        // A map that read without errors starts with its first shape selected. An empty one gets
        // -1, which keeps the selection either -1 or a valid index.
        selection_ = shapes_.empty() ? -1 : 0;
    } else {
        selection_ = -1;
        ui_.ReloadMessages(true);
    }
    return ok;
}

// Values that no file of the map's type could hold are refused before
// anything is written, with the field named; nothing is ever cut.
bool CMapFile::checkBeforeSave() const {
    const std::string& path = record_.mapPath;
    // FieldFits accepts an empty value, so a document without a map path has to be refused
    // separately.
    if (path.empty()) {
        Log().Report(kLogError, "%s \"%s\"", "Unable to open file", path.c_str());
        return false;
    }
    // The chain stops at the first field over the limit, so one attempt to save reports one field.
    bool ok = FieldFits(path, "Map path", path) && FieldFits(path, "MAP name", record_.mapName) &&
        FieldFits(path, "Default URL", record_.defaultUrl) &&
        FieldFits(path, "Default description", record_.defaultDescription);
    const bool server = record_.mapType != kMapClientSide;
    // An empty default URL passes here, as it means that the map has no default. A shape with an
    // empty URL is refused further down for the same map types.
    if (ok && server && (HasBlank(record_.defaultUrl) || HasLineBreak(record_.defaultDescription))) {
        Log().Report(kLogError, "File: %s %s", path.c_str(),
                     "The default URL holds a blank or the default description a line break");
        ok = false;
    }
    if (ok && !server &&
        (record_.mapName.find('"') != std::string::npos || record_.defaultUrl.find('"') != std::string::npos ||
         record_.defaultDescription.find('"') != std::string::npos)) {
        Log().Report(kLogError, "File: %s %s", path.c_str(), "A MAP name, URL or description holds a double quote");
        ok = false;
    }
    // The loop ends with the first shape that fails, because ok is part of its condition. Messages
    // count shapes from 1, so index 0 is reported as Shape 1.
    for (std::size_t i = 0; ok && i < shapes_.size(); ++i) {
        const CMapShape& s = shapes_[i];
        const int number = static_cast<int>(i) + 1;
        if (!FieldFits(path, "URL", s.url) || !FieldFits(path, "Description", s.description)) {
            ok = false;
        } else if (s.points.size() < (s.kind == SHAPE_POLY ? 3u : 2u)) {
            // A polygon needs at least three points, the other kinds two. Extra points are no
            // error.
            Log().Report(kLogError, "File: %s Shape %d: %s", path.c_str(), number, "Bad coordinate detected");
            ok = false;
        } else if (server && (s.url.empty() || HasBlank(s.url))) {
            // The server formats end a URL at the first blank and have no
            // way to say "no URL".
            Log().Report(kLogError, "File: %s Shape %d: %s", path.c_str(), number,
                         s.url.empty() ? "No URL found" : "The URL holds a blank");
            ok = false;
        } else if (server && HasLineBreak(s.description)) {
            Log().Report(kLogError, "File: %s Shape %d: %s", path.c_str(), number,
                         "The description holds a line break");
            ok = false;
        } else if (!server &&
                   (s.url.find('"') != std::string::npos || s.description.find('"') != std::string::npos ||
                    s.alt.find('"') != std::string::npos)) {
            Log().Report(kLogError, "File: %s Shape %d: %s", path.c_str(), number,
                         "The URL or description holds a double quote");
            ok = false;
        }
    }
    return ok;
}

bool CMapFile::SaveMap() {
    if (!checkBeforeSave()) return false;
    bool ok = false;
    if (record_.mapType == kMapNcsa) {
        ok = WriteNcsa(record_.mapPath, record_, shapes_);
    } else if (record_.mapType == kMapCern) {
        ok = WriteCern(record_.mapPath, record_, shapes_);
    } else {
        // The writer gets a copy of the record, which replaces the document's own only after a
        // successful write. A failed save therefore can't leave changed MAP offsets behind.
        MapRecord placed = record_;
        ok = WriteClientSide(record_.mapPath, placed, shapes_, width_, height_);
        if (ok) record_ = std::move(placed);
    }
    if (ok) modified_ = false;
    return ok;
}

bool CMapFile::ConfirmDiscard() {
    // An unmodified document is never asked about, so callers can call this unconditionally.
    if (!modified_) return true;
    std::string caption = std::string(kProductName) + " image map editor";
    switch (ui_.AskYesNoCancel(caption, "File has changed. Save before closing?")) {
        // Yes counts as permission only if the save succeeds. After a failed save the caller must
        // stop, or the unsaved changes would be lost.
        case Answer::Yes: return SaveMap();
        case Answer::No: return true;
        case Answer::Cancel: break;
    }
    return false;
}

}  // namespace sl
