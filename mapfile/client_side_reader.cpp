/*
 * Turns one MAP element of an HTML page into editor shapes and a default link. ReadClientSide
 * lists the page's maps, settles on one and walks its tags, handing each AREA to an AreaReader.
 * That reader adds a shape, sets the default or keeps the area's page text for the writer. The
 * walk's callback gives the same answer for a bad area as for a good one, and the reader remembers
 * whether a problem came up.
 */
#include "base/clog.h"
#include "base/paths.h"
#include "base/status_win.h"
#include "html/chtmldoc.h"
#include "html/ctag.h"
#include "mapfile/client_side_format.h"
#include "mapfile/map_messages.h"
#include "mapfile/map_text.h"
#include "mapfile/page_maps.h"

#include <new>

namespace sl {
namespace {

// COORDS split at commas and blanks into numbers.
std::vector<std::int32_t> CoordinateNumbers(std::string_view text) {
    // Runs of separators count as one, so "10, 20,,30" gives 10, 20 and 30. An empty field does
    // not become a zero.
    std::vector<std::int32_t> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ',' || IsBlank(text[i]) || text[i] == '\r' || text[i] == '\n')) ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ',' && !IsBlank(text[i]) && text[i] != '\r' && text[i] != '\n') ++i;
        if (i > start) numbers.push_back(LeadingNumber(text.substr(start, i - start)));
    }
    return numbers;
}

// Serves a single pass over one map. It holds references to the caller's path, options, record and
// shape list, so it must not outlive them.
class AreaReader {
public:
    AreaReader(const std::string& path, const ClientSideOptions& options, MapRecord& record,
               std::vector<CMapShape>& shapes)
        : path_(path), options_(options), record_(record), shapes_(shapes) {}

    // Reads one AREA; one the editor cannot take keeps its page text.
    void Read(CTag& area, std::int32_t position, std::int32_t next) {
        if (read(area)) return;
        std::string text = TagTextAt(path_, position, next);
        // The count is relative to this map's first shape. An area that stood after two accepted
        // shapes is stored with 2, and the writer uses that number to put the text back in the
        // same spot.
        if (!text.empty()) record_.keptAreas.push_back({shapes_.size() - firstShape_, std::move(text)});
    }
    // True when every AREA was read without a report.
    bool clean() const { return clean_; }

private:
    // Returns false so that a check in read can report and leave in one statement. Once cleared,
    // the flag is not set again.
    bool problem(const char* text) {
        ReportMapLine(path_, text);
        clean_ = false;
        return false;
    }

    // Checks the shape name, the link, the URL's length and then the coordinates, and the first
    // failure ends the read. False makes Read keep the page text, whether or not a problem was
    // reported.
    bool read(CTag& area) {
        std::string shapeText, url, name, coords, alt;
        bool hasShape = TagParameter(area, "SHAPE", shapeText);
        std::int16_t kind = 0;
        bool isDefaultShape = false;
        if (!hasShape || EqualsNoCase(shapeText, "rect"))
            kind = SHAPE_RECT;
        else if (EqualsNoCase(shapeText, "default"))
            isDefaultShape = true;
        else if (EqualsNoCase(shapeText, "circle"))
            kind = SHAPE_CIRCLE;
        else if (EqualsNoCase(shapeText, "poly") || EqualsNoCase(shapeText, "polygon"))
            kind = SHAPE_POLY;
        // Zero stands for "no name matched", so this relies on the SHAPE constants being nonzero.
        if (!kind && !isDefaultShape) return problem(kUnrecognizedShape);
        bool hasHref = TagParameter(area, "HREF", url);
        std::string ignored;
        // HREF wins when a tag carries both, since NOHREF is looked up only in its absence.
        const bool noHref = !hasHref && TagParameter(area, "NOHREF", ignored);
        if (!hasHref && !noHref) return problem(kNoUrlFound);
        if (!hasHref) url.clear();
        bool hasName = TagParameter(area, "NAME", name);
        const bool hasAlt = TagParameter(area, "ALT", alt);
        // A URL that does not fit drops the whole area, unlike the descriptions below, which go
        // through FittedDescription and do not reject it.
        if (!FieldFits(path_, "URL", url)) {
            clean_ = false;
            return false;
        }
        // The map's default is a link; a default area without one is kept
        // as it stands.
        if (isDefaultShape) return hasHref && setDefault(url, hasName, name, hasAlt, alt);
        CMapShape shape;
        shape.kind = kind;
        shape.url = url;
        shape.noHref = noHref;
        if (hasName) shape.description = FittedDescription(path_, name);
        if (hasAlt) shape.alt = FittedDescription(path_, alt);
        // An AREA without COORDS has no numbers, and the checks below drop it.
        static_cast<void>(TagParameter(area, "COORDS", coords));
        std::vector<std::int32_t> n = CoordinateNumbers(coords);
        if (kind == SHAPE_CIRCLE) {
            if (n.size() >= 3) {
                // The radius is widened to 64 bits so that adding or subtracting it cannot
                // overflow before the clamp. Centre 50,40 with radius 10 becomes the corners 40,30
                // and 60,50.
                long long r = n[2];
                shape.points = {{ClampCoordinate(n[0] - r), ClampCoordinate(n[1] - r)},
                                {ClampCoordinate(n[0] + r), ClampCoordinate(n[1] + r)}};
            }
        } else {
            // Numbers are taken in pairs and an odd last one is dropped, so "1,2,3" gives the
            // single point 1,2.
            for (std::size_t i = 0; i + 1 < n.size(); i += 2) shape.points.push_back({n[i], n[i + 1]});
        }
        // One test serves each kind: it fails for a circle with fewer than three numbers and for a
        // rectangle or polygon with fewer than four.
        if (shape.points.size() < 2) return problem(kBadCoordinate);
        // For a 640 x 480 picture, a linked rectangle "0,0,640,480" becomes the default. With
        // NOHREF it stays an ordinary shape, because the default needs a link.
        if (kind == SHAPE_RECT && hasHref && options_.haveSize && shape.points[0] == MapPoint{0, 0} &&
            shape.points[1] == MapPoint{options_.width, options_.height})
            return setDefault(url, hasName, name, hasAlt, alt);
        shapes_.push_back(std::move(shape));
        return true;
    }

    // The default area's description is its NAME, else its ALT: the editor
    // writes a default description as ALT, so it comes back after a save.
    bool setDefault(const std::string& url, bool hasName, const std::string& name, bool hasAlt,
                    const std::string& alt) {
        // A later default replaces an earlier one. The description is set or cleared along with
        // the URL so that an old text is not paired with a new link.
        record_.defaultUrl = url;
        if (hasName)
            record_.defaultDescription = FittedDescription(path_, name);
        else if (hasAlt)
            record_.defaultDescription = FittedDescription(path_, alt);
        else
            record_.defaultDescription.clear();
        return true;
    }

    const std::string& path_;
    const ClientSideOptions& options_;
    MapRecord& record_;
    // Must be declared before firstShape_, whose initialiser reads it, as members are initialised
    // in declaration order.
    std::vector<CMapShape>& shapes_;
    // The shapes read into the list before this map's.
    const std::size_t firstShape_ = shapes_.size();
    bool clean_ = true;
};

int Choose(const ClientSideOptions& options, const std::vector<PageMap>& maps) {
    std::vector<std::string> names;
    for (const PageMap& m : maps) names.push_back(m.named ? m.name : std::string("<No name>"));
    int chosen = -1;
    if (options.chooseMap)
        chosen = options.chooseMap(names);
    else if (options.ui)
        chosen = options.ui->ChooseImageMap(names);
    // The answer comes from a callback or the front end and is used as an index, so anything out
    // of range becomes -1, the same as no choice.
    return chosen >= 0 && chosen < static_cast<int>(maps.size()) ? chosen : -1;
}

}  // namespace

bool ReadClientSide(const std::string& mapPath, const ClientSideOptions& options, MapRecord& record,
                    std::vector<CMapShape>& shapes) {
    // Declared before the document, which is given a pointer to its progress bar, so that the
    // window is destroyed after it.
    std::unique_ptr<CStatusWin> status;
    if (options.ui) {
        status = std::make_unique<CStatusWin>(*options.ui);
        status->SetTitle("Loading map file...");
        status->SetLine1(mapPath);
        status->ShowProgress(true);
    }
    // Cleared before the page is opened, so the early returns below leave a place of 0, which
    // WriteClientSide takes as a map not yet in the page.
    record.mapStart = 0;
    record.mapEnd = 0;
    record.mapItems.clear();
    record.keptAreas.clear();
    CHtmlDoc doc(mapPath, status ? &status->GetProgressBar() : nullptr);
    if (!doc.IsOk()) return true;
    std::vector<PageMap> maps = ListPageMaps(doc);
    if (maps.empty()) return true;
    int chosen = maps.size() == 1 ? 0 : Choose(options, maps);
    if (chosen < 0) return true;
    const PageMap& map = maps[static_cast<std::size_t>(chosen)];
    if (map.named) {
        if (!FieldFits(mapPath, "MAP name", map.name)) return true;
        record.mapName = map.name;
    }
    AreaReader reader(mapPath, options, record, shapes);
    try {
        WalkPageMap(doc, map, record, [&](CTag& area, std::int32_t position, std::int32_t next) {
            reader.Read(area, position, next);
            return true;
        });
    } catch (const std::bad_alloc&) {
        // Shapes added before memory ran out stay in the caller's list.
        ReportMemoryError(kLogError);
        return false;
    }
    return reader.clean();
}

}  // namespace sl
