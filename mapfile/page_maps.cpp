#include "mapfile/page_maps.h"

#include "base/paths.h"
#include "html/chtmldoc.h"
#include "html/ctag.h"
#include "html/tag_kinds.h"

namespace sl {

std::vector<PageMap> ListPageMaps(CHtmlDoc& doc) {
    std::vector<PageMap> maps;
    for (std::int32_t i = 0; i < doc.ElementCount(); ++i) {
        if (doc.ElementKind(i) != kTagMap) continue;
        PageMap m;
        m.element = i;
        m.position = doc.ElementPos(i);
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
                 const std::function<bool(CTag&)>& area) {
    record.mapStart = map.position;
    record.mapEnd = 0;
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
        record.mapItems.push_back(doc.ElementPos(i));
        std::unique_ptr<CTag> tag = doc.LoadElement(i);
        if (tag && area && !area(*tag)) break;
    }
}

bool LocatePageMap(const std::string& page, const std::string& name, MapRecord& record) {
    CHtmlDoc doc(page);
    if (!doc.IsOk()) return false;
    for (const PageMap& m : ListPageMaps(doc)) {
        if (m.name != name) continue;
        WalkPageMap(doc, m, record, nullptr);
        return true;
    }
    return false;
}

long FindClosingBody(const std::string& page) {
    CHtmlDoc doc(page);
    long at = -1;
    for (std::int32_t i = 0; i < doc.ElementCount(); ++i)
        if (doc.ElementKind(i) == kTagEndBody) at = doc.ElementPos(i);
    return at;
}

}  // namespace sl
