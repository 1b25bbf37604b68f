/*
 * Keeps hash tables in step with the entry slots, so that questions about content, listing and
 * targets need no walk. Detach recomputes the keys from the entry, so it must get the same field
 * values and reference count that Attach got, before the entry is changed.
 */
#include "project/entry_index.h"

#include <functional>

namespace sl {

void EntryIndex::Clear() {
    match_.clear();
    listed_.clear();
    targetPositions_.clear();
}

// Different entries may share a key; FindMatch compares the fields themselves, so a collision only
// costs time.
std::size_t EntryIndex::matchKey(const CDocEntry& e) {
    std::hash<std::string> h;
    std::size_t k = std::hash<int>()(e.target * 16 + e.kind);
    for (const std::string* s : {&e.path(), &e.serverName(), &e.publishName(), &e.name()}) k = k * 1000003u ^ h(*s);
    return k;
}

// The path comes last, so colons inside it cannot blur the numbers: 2, 1 and "a:b" give "2:1:a:b".
std::string EntryIndex::containsKey(int target, int kind, const std::string& path) {
    return std::to_string(target) + ":" + std::to_string(kind) + ":" + path;
}

void EntryIndex::Attach(std::uint16_t slot, const CDocEntry& e, long references) {
    if (!e.freeSlot) match_.emplace(matchKey(e), slot);
    if (references > 0) {
        // Counts slots here but positions below: a slot listed three times adds 1 to listed_ and 3
        // to its target.
        ++listed_[containsKey(e.target, e.kind, e.path())];
        targetPositions_[e.target] += references;
    }
}

void EntryIndex::Detach(std::uint16_t slot, const CDocEntry& e, long references) {
    if (!e.freeSlot) {
        auto range = match_.equal_range(matchKey(e));
        // Equal entries share a key, so the pair is picked by slot; erasing by key would drop the
        // others too.
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == slot) {
                match_.erase(it);
                break;
            }
    }
    if (references > 0) {
        auto it = listed_.find(containsKey(e.target, e.kind, e.path()));
        if (it != listed_.end() && --it->second == 0) listed_.erase(it);
        auto t = targetPositions_.find(e.target);
        if (t != targetPositions_.end() && (t->second -= references) <= 0) targetPositions_.erase(t);
    }
}

bool EntryIndex::Contains(int target, int kind, const std::string& path) const {
    return listed_.count(containsKey(target, kind, path)) != 0;
}

long EntryIndex::PositionsOfTarget(int target) const {
    auto t = targetPositions_.find(target);
    return t == targetPositions_.end() ? 0 : t->second;
}

}  // namespace sl
