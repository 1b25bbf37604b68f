/*
 * Finds MAP elements in a parsed page and records where they lie. ListPageMaps collects the
 * candidates, and WalkPageMap follows one of them through the element list, filling the record and
 * offering its AREA tags to a callback. LocatePageMap joins the two for a lookup by name.
 * TagTextAt works on the page's raw bytes instead of the parsed elements, starting from an offset
 * such as the walk hands out.
 */
#include "mapfile/page_maps.h"

#include "base/bfile.h"
#include "base/paths.h"
#include "html/chtmldoc.h"
#include "html/ctag.h"
#include "html/tag_kinds.h"

#include <algorithm>

namespace sl {

std::vector<PageMap> ListPageMaps(CHtmlDoc& doc) {
    std::vector<PageMap> maps;
    for (std::int32_t i = 0; i < doc.ElementCount(); ++i) {
        if (doc.ElementKind(i) != kTagMap) continue;
        PageMap m;
        m.element = i;
        m.position = doc.ElementPos(i);
        // A MAP whose tag cannot be loaded or has no NAME is still listed, with named left false.
        if (std::unique_ptr<CTag> tag = doc.LoadElement(i)) m.named = TagParameter(*tag, "NAME", m.name);
        maps.push_back(std::move(m));
    }
    return maps;
}

bool TagParameter(const CTag& tag, const char* name, std::string& value) {
    std::string_view wanted(name);
    for (int i = 0; i < tag.UsedSlots(); ++i) {
        const TagSlot& slot = tag.Slot(i);
        if (!slot.present) continue;
        if (!slot.name.str().empty()) {
            if (EqualsNoCase(slot.name.str(), wanted)) {
                value = slot.value;
                return true;
            }
            continue;
        }
        // An extra parameter is kept as its whole token.
        std::string_view token = slot.value;
        // The name must match the start of the token and then end there or meet "=" or a space.
        // For "ALT", the token "ALT=Home" matches, a bare "ALT" gives an empty value, and "ALTX=1"
        // is passed over.
        if (token.size() < wanted.size() || !EqualsNoCase(token.substr(0, wanted.size()), wanted)) continue;
        if (token.size() == wanted.size()) {
            value.clear();
            return true;
        }
        if (token[wanted.size()] != '=' && token[wanted.size()] != ' ') continue;
        value = std::string(CTag::TokenValue(token));
        return true;
    }
    return false;
}

void WalkPageMap(CHtmlDoc& doc, const PageMap& map, MapRecord& record,
                 const std::function<bool(CTag&, std::int32_t, std::int32_t)>& area) {
    record.mapStart = map.position;
    record.mapEnd = 0;
    // The items start with the MAP itself and gain each AREA reached. They stand in for a missing
    // end, so finding the closing tag clears them; mapEnd stays 0 when the walk stops before one.
    record.mapItems.assign(1, map.position);
    for (std::int32_t i = map.element + 1; i < doc.ElementCount(); ++i) {
        std::int16_t kind = doc.ElementKind(i);
        if (kind == kTagEndMap) {
            record.mapEnd = doc.ElementPos(i);
            record.mapItems.clear();
            return;
        }
        if (kind == kTagMap) break;
        if (kind != kTagArea) continue;
        const std::int32_t position = doc.ElementPos(i);
        record.mapItems.push_back(position);
        std::unique_ptr<CTag> tag = doc.LoadElement(i);
        const std::int32_t next = i + 1 < doc.ElementCount() ? doc.ElementPos(i + 1) : -1;
        // The callback may be null, as LocatePageMap passes it, and ends the walk by returning
        // false.
        if (tag && area && !area(*tag, position, next)) break;
    }
}

bool LocatePageMap(const std::string& page, const std::string& name, MapRecord& record) {
    CHtmlDoc doc(page);
    if (!doc.IsOk()) return false;
    for (const PageMap& m : ListPageMaps(doc)) {
        // The name is compared with case, and the first match wins. The record is not touched when
        // nothing matches.
        if (m.name != name) continue;
        WalkPageMap(doc, m, record, nullptr);
        return true;
    }
    return false;
}

std::string TagTextAt(const std::string& page, std::int32_t position, std::int32_t limit) {
    // A tag longer than this is no tag a page editor wrote; what is kept
    // stops there. It stops at the next element too: a quote left open
    // must not carry the text on into the rest of the map or the page.
    constexpr std::size_t kLongestTag = 65536;
    std::size_t longest = kLongestTag;
    // A limit of -1, or one not beyond the position, leaves just the fixed cap; position 100 with
    // limit 140 gives 40.
    if (limit > position) longest = std::min<std::size_t>(longest, static_cast<std::size_t>(limit - position));
    std::string text;
    BFile file(page, O_RDONLY);
    if (!file.isOpen() || position < 0 || file.seek(position, 0) != position) return text;
    bool quoted = false;
    char piece[4096];
    while (text.size() < longest) {
        const long got = file.read(piece, sizeof piece);
        if (got <= 0) break;
        for (long i = 0; i < got; ++i) {
            const char c = piece[i];
            text.push_back(c);
            // The quote state outlives the block, so a quoted value may span two reads.
            if (c == '"')
                quoted = !quoted;
            else if (c == '>' && !quoted)
                return text;
        }
    }
    if (text.size() > longest) text.resize(longest);
    return text;
}

long FindClosingBody(const std::string& page) {
    CHtmlDoc doc(page);
    // Later matches overwrite earlier ones, which leaves the last closing tag, or -1 without any.
    long at = -1;
    for (std::int32_t i = 0; i < doc.ElementCount(); ++i)
        if (doc.ElementKind(i) == kTagEndBody) at = doc.ElementPos(i);
    return at;
}

}  // namespace sl
