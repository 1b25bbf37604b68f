/*
 * Renders the shapes and record as a MAP element and splices it into its page. WriteClientSide
 * creates a new page, replaces the old element up to its end tag, replaces an element without an
 * end tag piece by piece, or inserts the map. Offsets from an earlier read are used only after
 * PlaceHolds has matched them against the page's present bytes. The old page is read through
 * PageBytes while the new one goes to a MapOutput, and the record gets its final offsets after
 * Commit succeeds.
 */
#include "base/bfile.h"
#include "base/clog.h"
#include "base/html_escaped.h"
#include "base/paths.h"
#include "mapfile/client_side_format.h"
#include "mapfile/map_format_text.h"
#include "mapfile/map_messages.h"
#include "mapfile/map_output.h"
#include "mapfile/page_maps.h"

#include <algorithm>
#include <cctype>

namespace sl {
namespace {

// Its length, 16 bytes, is also the map's offset in a new page, so WriteNewPage takes mapStart
// from it.
constexpr const char* kNewPageStart = "<HTML>\r\n<BODY>\r\n";
// ClientSideMapElement leaves the end tag out, so it is added wherever the page's own one is not
// reused.
constexpr const char* kClosing = "</MAP>\r\n";
constexpr const char* kNewPageEnd = "</MAP>\r\n</BODY>\r\n</HTML>\r\n";

// Random access to the old page while the new one is written.
class PageBytes {
public:
    explicit PageBytes(const std::string& path) : file_(path, O_RDONLY) {
        // Seeking to the end yields the size. It stays -1 when the file did not open, and isOpen
        // tests both.
        if (file_.isOpen()) size_ = file_.seek(0, 2);
    }
    bool isOpen() const { return file_.isOpen() && size_ >= 0; }
    long size() const { return size_; }
    // Up to `count` bytes from `offset`.
    std::string Read(long offset, std::size_t count) {
        std::string out;
        // An offset outside the page gives an empty string, which TagEnd and TagAt take as nothing
        // there.
        if (offset < 0 || offset >= size_ || file_.seek(offset, 0) != offset) return out;
        out.resize(std::min<std::size_t>(count, static_cast<std::size_t>(size_ - offset)));
        long got = file_.read(out.data(), out.size());
        out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return out;
    }
    // Copies [from, to) to the output in pieces.
    bool CopyTo(MapOutput& out, long from, long to) {
        char buffer[8192];
        if (from >= to) return true;
        // Read moves the same file position, so each copy has to seek first.
        if (file_.seek(from, 0) != from) return false;
        while (from < to) {
            long want = std::min<long>(to - from, static_cast<long>(sizeof buffer));
            long got = file_.read(buffer, static_cast<std::size_t>(want));
            // An early end of file counts as a failure too, because the new page would otherwise
            // lack bytes of the old one.
            if (got <= 0) return false;
            if (!out.Write(buffer, static_cast<std::size_t>(got))) return false;
            from += got;
        }
        return true;
    }
    // The offset just past the ">" that ends the tag at `position`; a ">"
    // inside double quotes does not count. The page's size when none.
    long TagEnd(long position) {
        // Kept outside the loop over pieces, so a quoted value that crosses a 4096-byte boundary
        // is still seen as quoted.
        bool quoted = false;
        for (long at = position; at < size_; at += 4096) {
            std::string piece = Read(at, 4096);
            if (piece.empty()) break;
            for (std::size_t i = 0; i < piece.size(); ++i) {
                if (piece[i] == '"')
                    quoted = !quoted;
                else if (piece[i] == '>' && !quoted)
                    return at + static_cast<long>(i) + 1;
            }
        }
        return size_;
    }
    // True when a tag named `name` ("MAP", "/MAP", "AREA") begins at the offset.
    bool TagAt(long position, std::string_view name) {
        // Blanks after the bracket and the name itself must fit in these 64 bytes for the tag to
        // be recognised.
        std::string head = Read(position, 64);
        if (head.empty() || head[0] != '<') return false;
        std::size_t i = 1;
        while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n')) ++i;
        if (head.size() < i + name.size() || !EqualsNoCase(std::string_view(head).substr(i, name.size()), name))
            return false;
        // The name must end there: "<MAPS" is not a MAP tag.
        std::size_t after = i + name.size();
        return after == head.size() || !std::isalnum(static_cast<unsigned char>(head[after]));
    }

private:
    BFile file_;
    long size_ = -1;
};

// True when the recorded place still matches the page's bytes.
bool PlaceHolds(PageBytes& page, const MapRecord& record) {
    // A start of 0 means the map has no place, so only offsets above it are accepted.
    if (record.mapStart <= 0 || record.mapStart >= page.size() || !page.TagAt(record.mapStart, "MAP")) return false;
    // With an end tag the two offsets describe the whole span, and the item list is not needed.
    if (record.mapEnd > 0) return record.mapEnd > record.mapStart && page.TagAt(record.mapEnd, "/MAP");
    // Without an end tag the list is what describes the map: the MAP tag first, then its AREA tags
    // in rising order. The writer copies the gaps between neighbours, so a wrong order or a stale
    // offset would damage the page.
    if (record.mapItems.empty() || record.mapItems.front() != record.mapStart) return false;
    for (std::size_t i = 1; i < record.mapItems.size(); ++i)
        if (record.mapItems[i] <= record.mapItems[i - 1] || !page.TagAt(record.mapItems[i], "AREA")) return false;
    return true;
}

// Empty text counts as blank.
bool OnlyBlanks(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

bool WriteNewPage(const std::string& mapPath, MapRecord& record, const std::string& element) {
    MapOutput out(mapPath, mapPath);
    if (!out.isOpen()) return false;
    out.Write(kNewPageStart);
    out.Write(element);
    out.Write(kNewPageEnd);
    if (!out.Commit()) return false;
    // With a 100-byte element the map runs from 16 to 116, where the end tag begins. The item list
    // is emptied because it matters only for maps without that tag.
    record.mapStart = static_cast<std::int32_t>(std::string_view(kNewPageStart).size());
    record.mapEnd = record.mapStart + static_cast<std::int32_t>(element.size());
    record.mapItems.clear();
    return true;
}

}  // namespace

std::string ClientSideMapElement(const MapRecord& record, const std::vector<CMapShape>& shapes, int width, int height) {
    std::string out = record.mapName.empty() ? std::string("<MAP>\r\n")
                                             : MapFormat("<MAP NAME=\"%s\">\r\n", HtmlEscaped(record.mapName).c_str());
    // The kept areas go back where they were among the shapes; those after
    // the last shape (or after shapes since deleted) follow the shapes.
    std::size_t kept = 0;
    // Relies on the kept areas being in rising order of shapesBefore, as it stops at the first
    // larger one. An area with the value 2 is written just before shape index 2, so after two
    // shapes.
    const auto keptUpTo = [&](std::size_t shapeIndex) {
        for (; kept < record.keptAreas.size() && record.keptAreas[kept].shapesBefore <= shapeIndex; ++kept)
            out += record.keptAreas[kept].text + "\r\n";
    };
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // Runs before the circle check, so a circle that is skipped does not hold back the kept
        // areas due at its index.
        keptUpTo(i);
        const CMapShape& s = shapes[i];
        if (s.kind == SHAPE_CIRCLE) {
            if (s.points.size() < 2) continue;
            MapPoint c = s.CircleCentre();
            out += "<AREA SHAPE=\"circle\" COORDS=\"";
            out += MapFormat("%d", c.x);
            out += MapFormat(",%d", c.y);
            out += MapFormat(",%d", s.CircleRadius());
        } else {
            out += s.kind == SHAPE_POLY ? "<AREA SHAPE=\"polygon\" COORDS=\"" : "<AREA SHAPE=\"rect\" COORDS=\"";
            // Points 1,2 and 3,4 are written as "1,2, 3,4", which the reader's splitting at commas
            // and blanks turns back into the same four numbers.
            for (std::size_t i = 0; i < s.points.size(); ++i)
                out += MapFormat(i ? ", %d,%d" : "%d,%d", s.points[i].x, s.points[i].y);
        }
        out += "\"";
        // An area read with NOHREF stays one until it is given a URL.
        if (s.noHref && s.url.empty())
            out += " NOHREF";
        else
            out += MapFormat(" HREF=\"%s\"", HtmlEscaped(s.url).c_str());
        if (!s.description.empty()) out += MapFormat(" NAME=\"%s\"", HtmlEscaped(s.description).c_str());
        if (!s.alt.empty()) out += " ALT=\"" + HtmlEscaped(s.alt) + "\"";
        out += ">\r\n";
    }
    // The largest index lets through whatever kept areas remain.
    keptUpTo(static_cast<std::size_t>(-1));
    // The default covers the whole picture and comes last because browsers take the first area
    // that holds the point; placed earlier it would hide the shapes after it.
    if (!record.defaultUrl.empty()) {
        out += MapFormat("<AREA SHAPE=\"rect\" COORDS=\"0,0,%ld,%ld\"", static_cast<long>(width),
                         static_cast<long>(height));
        out += MapFormat(" HREF=\"%s\"", HtmlEscaped(record.defaultUrl).c_str());
        if (!record.defaultDescription.empty()) out += " ALT=\"" + HtmlEscaped(record.defaultDescription) + "\"";
        out += ">\r\n";
    }
    return out;
}

bool WriteClientSide(const std::string& mapPath, MapRecord& record, const std::vector<CMapShape>& shapes, int width,
                     int height) {
    const std::string element = ClientSideMapElement(record, shapes, width, height);
    long long existing = FileSize(mapPath);
    if (existing <= 0) return WriteNewPage(mapPath, record, element);

    PageBytes page(mapPath);
    if (!page.isOpen()) {
        ReportUnableToOpen(mapPath);
        return false;
    }
    bool placed = record.mapStart > 0 || record.mapEnd > 0;
    if (placed && !PlaceHolds(page, record)) {
        // The page changed since the map was read: find its MAP again by name.
        MapRecord found = record;
        // The search fills a copy, so a failed one leaves the record as it was. Its result goes
        // through the same check as the recorded place before it is used.
        placed = LocatePageMap(mapPath, record.mapName, found) && PlaceHolds(page, found);
        if (placed) {
            record.mapStart = found.mapStart;
            record.mapEnd = found.mapEnd;
            record.mapItems = found.mapItems;
        } else {
            Log().Report(kLogWarning, "File: %s %s", mapPath.c_str(),
                         "The MAP element is no longer where it was read; the map is added to the page");
        }
    }

    MapOutput out(mapPath, mapPath);
    if (!out.isOpen()) return false;
    bool copied = true;
    std::int32_t newStart = 0;
    // The recorded end is the offset of the old end tag, which is copied with the rest of the
    // page, so none is written here.
    if (placed && record.mapEnd > 0) {
        // Everything from the MAP tag up to the "<" of /MAP is replaced.
        copied =
            page.CopyTo(out, 0, record.mapStart) && out.Write(element) && page.CopyTo(out, record.mapEnd, page.size());
        newStart = record.mapStart;
    } else if (placed) {
        // A MAP without /MAP: the MAP tag and its AREA tags are taken out;
        // any other content among them is kept after the new element.
        long end = page.TagEnd(record.mapItems.back());
        copied = page.CopyTo(out, 0, record.mapStart) && out.Write(element) && out.Write(kClosing);
        for (std::size_t i = 0; copied && i + 1 < record.mapItems.size(); ++i) {
            long gapStart = page.TagEnd(record.mapItems[i]);
            long gapEnd = record.mapItems[i + 1];
            // Nothing lies between the tags, for example when one ends at 120 and the next begins
            // at 120.
            if (gapEnd <= gapStart) continue;
            std::string gap = page.Read(gapStart, static_cast<std::size_t>(gapEnd - gapStart));
            // Blank gaps are dropped, as they only separated tags that are now gone.
            if (!OnlyBlanks(gap)) copied = out.Write(gap);
        }
        copied = copied && page.CopyTo(out, end, page.size());
        newStart = record.mapStart;
    } else {
        long at = FindClosingBody(mapPath);
        if (at < 0) at = page.size();
        copied = page.CopyTo(out, 0, at);
        newStart = static_cast<std::int32_t>(at);
        if (at == page.size()) {
            // At the end of the page the map should begin on a line of its own. If a 500-byte page
            // lacks a final line break, two bytes are added and the map starts at 502, so newStart
            // has to move with them.
            std::string last = page.Read(at - 1, 1);
            if (last != "\n" && last != "\r") {
                copied = copied && out.Write("\r\n");
                newStart += 2;
            }
        }
        copied = copied && out.Write(element) && out.Write(kClosing) && page.CopyTo(out, at, page.size());
    }
    if (!copied) {
        ReportMapLine(mapPath, kUnableToWrite);
        return false;
    }
    if (!out.Commit()) return false;
    // Whichever way was taken, the element is now followed directly by an end tag. Start plus
    // length is therefore that tag's offset, and the next save can replace the span without an
    // item list.
    record.mapStart = newStart;
    record.mapEnd = newStart + static_cast<std::int32_t>(element.size());
    record.mapItems.clear();
    return true;
}

}  // namespace sl
