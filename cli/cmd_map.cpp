// The image map commands: map show, map convert.
#include "base/clog.h"
#include "base/log_reader.h"
#include "app/registry.h"
#include "base/paths.h"
#include "cli/cli.h"
#include "cli/file_checks.h"
#include "mapfile/cmapfile.h"
#include "mapfile/companions.h"
#include "mapfile/detect_map_type.h"
#include "mapfile/map_types.h"
#include "mapfile/page_maps.h"
#include "base/file_kinds.h"

#include <cstdio>

namespace sl::cli {
namespace {

// Reads an image map through CMapFile and either prints it or writes it in a chosen type. runMap
// looks at the first word and hands over to runShow or runConvert, which take their options and
// call Load. Load puts the map and picture paths into the document's record, reads the picture and
// then the map. A map read with problems is still printed by show, but written by convert only
// with --lenient. runConvert alters the loaded record step by step and saves from it, so the order
// of its steps matters.
constexpr const char* kUsage =
    "Usage: siteloom-cli map show FILE [--image IMG] [--map NAME]\n"
    "       siteloom-cli map convert IN OUT --type ncsa|cern|client [--image IMG] [--name NAME]\n"
    "                                [--map NAME] [--lenient]\n\n"
    "show reads an NCSA or CERN map file, or the client-side map of an HTML page, and prints its\n"
    "type, MAP name, default URL and description and every shape with its points. FILE may also\n"
    "be a picture: its map file (same name, .map or .htm) is read.\n\n"
    "convert reads IN and writes it to OUT in the given type. A client-side map goes into OUT's\n"
    "MAP of the same name when OUT is a page holding one, else before OUT's closing BODY tag; a\n"
    "missing OUT becomes a new page.\n"
    "  --image IMG  the map's picture (default: IN's name with .gif, .jpg, .bmp or .png); its\n"
    "               size tells a client-side default area and is needed to write one\n"
    "  --name NAME  the NAME of the client-side MAP element (default: the name read, else IN's\n"
    "               file name without extension)\n"
    "  --map NAME   which MAP element to read from a page that holds several\n"
    "  --lenient    write even when reading IN reported problems (the bad lines are left out)\n";

// Callers test ok first and leave without a message of their own when it is false. problems can be
// true even then, for example when no MAP was chosen from a page.
struct LoadedMap {
    bool ok = false;  // a map was read (maybe with problems)
    bool problems = false;  // the reader reported errors
};

// Kind 1 is labelled an error and any other kind a warning. The lines go to stderr, which keeps
// them apart from a map printed on stdout.
void PrintProblems() {
    for (const std::string& line : Log().problems()) {
        const LogEntry e = ParseLogLine(line);
        std::fprintf(stderr, "%s: %s\n", e.kind == 1 ? "error" : "warning", e.text.c_str());
    }
}

// Reads FILE (a map, a page or a picture) into the document.
[[nodiscard]] LoadedMap Load(CMapFile& doc, const std::string& file, const std::string& image,
                             const std::string& mapName, bool haveMapName) {
    LoadedMap result;
    MapRecord& r = doc.record();
    // A picture stands in for its map only when no --image is given; with --image, FILE is taken
    // as the map itself. For a.gif with both a.map and a.htm beside it, a.map is read, since the
    // page endings are tried only after the first search comes back empty.
    if (FileClassOf(FileNamePart(file)) == kClassImage && image.empty()) {
        r.imagePath = file;
        r.mapPath = FindCompanion(file, {".map"});
        if (r.mapPath.empty()) r.mapPath = FindCompanion(file, {".htm", ".html"});
        if (r.mapPath.empty()) {
            Fail("no map file (.map or .htm) found beside " + file);
            return result;
        }
    } else {
        r.mapPath = file;
        // Finding no picture is not an error: imagePath stays empty and the map is read without a
        // picture size.
        r.imagePath = image.empty() ? FindCompanion(file, {".gif", ".jpg", ".bmp", ".png"}) : image;
    }
    // A missing file passes this check on purpose, so that the type detection below can report the
    // map as one that cannot be opened.
    if (!RegularOrMissing(r.mapPath) || (!r.imagePath.empty() && !RegularOrMissing(r.imagePath))) return result;
    int type = DetectMapTypeOfFile(r.mapPath);
    if (type == kMapFileMissing) {
        Fail("unable to open \"" + r.mapPath + "\"");
        return result;
    }
    if (type == kMapTypeUnknown) {
        Fail("\"" + r.mapPath + "\" contains an unrecognized map format");
        return result;
    }
    // The picture is loaded ahead of the map because its size is what tells a client-side default
    // area from an ordinary shape.
    if (!r.imagePath.empty() && !doc.LoadPicture()) {
        Fail("\"" + r.imagePath + "\" is not a picture this program reads");
        return result;
    }
    std::vector<std::string> offered;
    // LoadMap calls this with the MAP names it offers; -1 declines them, and of equal names the
    // first match is taken. The names are copied to offered for the message below. The lambda
    // holds references to locals of Load, so it is usable only until Load returns: another LoadMap
    // on this document would need a new chooseMap.
    doc.chooseMap = [&](const std::vector<std::string>& names) {
        offered = names;
        if (!haveMapName) return -1;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == mapName) return static_cast<int>(i);
        return -1;
    };
    result.problems = !doc.LoadMap();
    // Names were offered but mapStart is still 0, so no MAP was picked. For a page with nav and
    // foot and --map top, the message says it holds 2 MAP elements (nav, foot), none named "top".
    if (!offered.empty() && doc.record().mapStart == 0) {
        std::string list;
        for (const std::string& n : offered) list += (list.empty() ? "" : ", ") + n;
        Fail("\"" + r.mapPath + "\" holds " + std::to_string(offered.size()) + " MAP elements (" + list + ")" +
             (haveMapName ? ", none named \"" + mapName + "\"" : "; choose one with --map NAME"));
        return result;
    }
    result.ok = true;
    return result;
}

// Each point brings its own leading space, so the result can follow the URL directly: (3,4) and
// (10,20) give " 3,4 10,20". No points give an empty string.
std::string PointsText(const std::vector<MapPoint>& points) {
    std::string out;
    for (const MapPoint& p : points) out += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    return out;
}

void Print(const CMapFile& doc) {
    const MapRecord& r = doc.record();
    std::printf("Map file: %s\nType: %s\n", r.mapPath.c_str(), MapTypeName(r.mapType));
    if (doc.ImageLoaded() && !r.imagePath.empty())
        std::printf("Picture: %s (%u x %u)\n", r.imagePath.c_str(), doc.ImageWidth(), doc.ImageHeight());
    else
        std::printf("Picture: none\n");
    if (r.mapType == kMapClientSide) {
        std::printf("MAP name: %s\n", r.mapName.empty() ? "(none)" : r.mapName.c_str());
        if (r.mapStart)
            std::printf("MAP place: %d to %d\n", r.mapStart, r.mapEnd);
        else
            std::printf("MAP place: none\n");
    }
    std::printf("Default URL: %s\n", r.defaultUrl.empty() ? "(none)" : r.defaultUrl.c_str());
    std::printf("Default description: %s\n", r.defaultDescription.c_str());
    std::printf("Shapes: %d\n", doc.ShapeCount());
    int n = 0;
    for (const CMapShape& s : doc.shapes()) {
        // A kind that is neither circle nor polygon is printed as rect.
        const char* kind = s.kind == SHAPE_CIRCLE ? "circle" : s.kind == SHAPE_POLY ? "poly" : "rect";
        std::printf("%4d %s %s%s", ++n, kind, s.url.empty() ? "(no URL)" : s.url.c_str(), PointsText(s.points).c_str());
        // Centre and radius are worked out from the shape's points, so at least two are required;
        // a circle with fewer is printed with its points alone.
        if (s.kind == SHAPE_CIRCLE && s.points.size() >= 2) {
            MapPoint c = s.CircleCentre();
            std::printf(" (centre %d,%d radius %d)", c.x, c.y, s.CircleRadius());
        }
        if (!s.description.empty()) std::printf(" \"%s\"", s.description.c_str());
        std::printf("\n");
    }
}

int runShow(Context& context, Options& o) {
    std::string image, mapName;
    o.value("--image", image);
    bool haveMapName = o.value("--map", mapName);
    const auto pos = o.positional();
    // The word "show" is itself the first positional, hence two words for one FILE, which is
    // pos[1].
    if (!o.complete() || pos.size() != 2) {
        Fail("map show takes one FILE (and --image IMG, --map NAME)");
        return kExitFailure;
    }
    CMapFile doc(context.ui);
    LoadedMap loaded = Load(doc, pos[1], image, mapName, haveMapName);
    if (!loaded.ok) return kExitFailure;
    Print(doc);
    if (loaded.problems) PrintProblems();
    return loaded.problems ? kExitProblems : kExitOk;
}

// Options, type, name length and the length of OUT are checked before anything is loaded, and the
// remaining refusals come before SaveMap, so a refused conversion leaves OUT unwritten. IN is
// pos[1] and OUT pos[2], after the word "convert".
int runConvert(Context& context, Options& o) {
    std::string image, name, typeText, mapName;
    o.value("--image", image);
    bool haveName = o.value("--name", name);
    bool haveType = o.value("--type", typeText);
    bool haveMapName = o.value("--map", mapName);
    bool lenient = o.flag("--lenient");
    const auto pos = o.positional();
    if (!o.complete() || pos.size() != 3 || !haveType) {
        Fail("map convert takes IN, OUT and --type ncsa|cern|client (and --image, --name, --map, --lenient)");
        return kExitFailure;
    }
    int type = typeText == "ncsa" ? kMapNcsa
        : typeText == "cern"      ? kMapCern
        : typeText == "client"    ? kMapClientSide
                                  : -1;
    if (type < 0) {
        Fail("--type must be ncsa, cern or client");
        return kExitFailure;
    }
    if (haveName && name.size() > kMapFieldLimit) {
        Fail("--name holds " + std::to_string(name.size()) + " characters; a MAP name holds at most 260");
        return kExitFailure;
    }
    const std::string& out = pos[2];
    if (out.size() > kMaxPath) {
        Fail("OUT is longer than the 260 characters a map path holds");
        return kExitFailure;
    }
    CMapFile doc(context.ui);
    LoadedMap loaded = Load(doc, pos[1], image, mapName, haveMapName);
    if (!loaded.ok) return kExitFailure;
    if (loaded.problems) {
        PrintProblems();
        if (!lenient) {
            Fail("\"" + doc.record().mapPath + "\" was read with problems; nothing written (--lenient writes anyway)");
            return kExitProblems;
        }
    }
    MapRecord& r = doc.record();
    // A client-side map written back into its own page is the one kind of
    // write over what was read: the page is saved whole around its MAP in one
    // rename. Every other OUT must be a file of its own.
    const bool samePage = r.mapType == kMapClientSide && type == kMapClientSide && IsSameFile(r.mapPath, out);
    if ((!samePage && !DistinctFiles(r.mapPath, out)) || (!r.imagePath.empty() && !DistinctFiles(r.imagePath, out)))
        return kExitFailure;
    r.mapType = static_cast<std::int16_t>(type);
    if (haveName) r.mapName = name;
    // The name comes from --name, else from the map read, else from IN as typed: maps/nav.map
    // gives nav. An empty --name falls through to the file name as well.
    if (type == kMapClientSide && r.mapName.empty()) r.mapName = FileNamePart(StemOf(pos[1]));
    // Only a map with a default URL needs the picture here; one without it converts to the
    // client-side type with no picture loaded.
    if (type == kMapClientSide && !r.defaultUrl.empty() && !doc.ImageLoaded()) {
        Fail("a client-side default area needs the picture's size: give --image IMG");
        return kExitFailure;
    }
    // The MAP position and items describe IN's text and mean nothing in another file, so they are
    // cleared before OUT is searched. The search uses r.mapName and must therefore come after the
    // name is settled. Its result is dropped because a page without that MAP is an ordinary case.
    if (!samePage) {
        r.mapStart = r.mapEnd = 0;
        r.mapItems.clear();
        // Into a page that already holds a MAP of this name: that one is
        // replaced; a page without one gets the map added.
        if (type == kMapClientSide && FileSize(out) > 0) static_cast<void>(LocatePageMap(out, r.mapName, r));
    }
    // SaveMap takes no path and works from the record, so OUT has to be stored there first.
    r.mapPath = out;
    if (!doc.SaveMap()) {
        PrintProblems();
        Fail("unable to write \"" + out + "\"");
        return kExitFailure;
    }
    std::printf("%s: %s map with %d shapes%s\n", out.c_str(), MapTypeName(type), doc.ShapeCount(),
                r.defaultUrl.empty() ? "" : " and a default URL");
    // With --lenient the file has been written, yet the status still tells the caller that IN had
    // problems.
    return loaded.problems ? kExitProblems : kExitOk;
}

// Only the first word is judged here. complete() is left to the chosen command, which takes the
// options from the same object and knows which ones it accepts.
int runMap(Context& context, const std::vector<std::string>& args) {
    Options o(args);
    const auto pos = o.positional();
    if (pos.empty() || (pos[0] != "show" && pos[0] != "convert")) {
        Fail("map needs show or convert (see \"siteloom-cli map --help\")");
        return kExitFailure;
    }
    return pos[0] == "show" ? runShow(context, o) : runConvert(context, o);
}

// "map show" only reads; "map convert" writes its OUT.
bool readsOnly(const std::vector<std::string>& words) { return !words.empty() && words[0] == "show"; }

Registrar mapCommand({"map", "show an image map or convert it to another map type", kUsage, runMap, true, readsOnly});

}  // namespace
}  // namespace sl::cli
