/*
 * Turns the project's flat entry order into the rows of the two views by scanning positions and
 * comparing levels. The rows carry order positions, so they hold only until an entry is added,
 * removed or moved and must then be computed again.
 */
#include "ui/projwin/proj_rows.h"

#include "base/paths.h"
#include "project/cdoc.h"

#include <algorithm>

namespace sl::ui::proj {
namespace {

std::string sortKey(const CDocEntry& e) { return e.kind == kKindDocument ? FileNamePart(e.path()) : e.name(); }

}  // namespace

std::vector<FolderRow> FolderRows(const CDoc& doc) {
    std::vector<FolderRow> rows;
    struct Keyed {
        std::string key;
        FolderRow row;
    };
    std::vector<Keyed> group;
    // Sorts the containers gathered since the last target and appends them. The sort is stable, so
    // equal names keep their project order.
    auto flush = [&] {
        std::stable_sort(group.begin(), group.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        for (Keyed& k : group) rows.push_back(k.row);
        group.clear();
    };
    const int n = doc.OrderLength();
    for (int pos = 0; pos < n; ++pos) {
        const CDocEntry* e = doc.EntryAt(pos);
        if (!e || e->freeSlot || !e->IsContainer()) continue;
        // A target's row is not sorted: it closes the group before it and goes straight into the
        // result.
        if (e->kind == kKindTarget) {
            flush();
            rows.push_back({pos, e->kind, e->level});
        } else if (e->level <= 1) {
            group.push_back({sortKey(*e), {pos, e->kind, e->level}});
        }
    }
    // The last target has no target after it to close its group.
    flush();
    return rows;
}

std::string FolderRowText(const CDoc& doc, int position) {
    const CDocEntry* e = doc.EntryAt(position);
    if (!e) return std::string();
    switch (e->kind) {
        case kKindTarget: return e->name();
        case kKindFolder:
            if (!e->serverName().empty()) return e->name() + " - " + e->serverName();
            if (!e->publishName().empty()) return e->name() + " - " + e->publishName();
            return e->name();
        default: return FileNamePart(e->path()) + " - " + e->name();
    }
}

std::vector<DocRow> ChildRows(const CDoc& doc, int position) {
    std::vector<DocRow> rows;
    const CDocEntry* container = doc.EntryAt(position);
    if (!container) return rows;
    const int level = container->level;
    const int n = doc.OrderLength();
    for (int pos = position + 1; pos < n; ++pos) {
        const CDocEntry* e = doc.EntryAt(pos);
        if (!e) continue;
        // The container's own run ends at the next entry at its level or
        // above (a following target ends a folder's or a document's run).
        if (e->level <= level) break;
        // Deeper descendants are passed over without ending the run.
        if (e->level != level + 1 || e->freeSlot) continue;
        rows.push_back({pos, e->kind, std::to_string(e->kind) + FileNamePart(e->path())});
    }
    // Kind 2 with file A.htm has the key 2A.htm and compares as 2a.htm.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DocRow& a, const DocRow& b) { return AsciiLowerCopy(a.key) < AsciiLowerCopy(b.key); });
    return rows;
}

}  // namespace sl::ui::proj
