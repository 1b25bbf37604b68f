// The look-ups of the project model that must not walk the tables: Insert's
// search for a matching live slot, Contains, and how many order positions
// each target has. Kept in step with the tables by CDoc: every change of a
// slot is bracketed by Detach and Attach.
#pragma once

#include "project/cdoc_entry.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace sl {

class EntryIndex {
public:
    void Clear();
    // `references` is the number of order positions that list the slot.
    void Attach(std::uint16_t slot, const CDocEntry& e, long references);
    void Detach(std::uint16_t slot, const CDocEntry& e, long references);

    // A live slot whose target, kind and four texts equal those of `e`, or -1.
    // `slotOf` gives the entry of a slot, to tell hash collisions apart.
    template <class SlotOf>
    [[nodiscard]] int FindMatch(const CDocEntry& e, SlotOf slotOf) const {
        auto range = match_.equal_range(matchKey(e));
        for (auto it = range.first; it != range.second; ++it) {
            const CDocEntry& c = slotOf(it->second);
            if (c.target == e.target && c.kind == e.kind && c.path() == e.path() && c.serverName() == e.serverName() &&
                c.publishName() == e.publishName() && c.name() == e.name())
                return it->second;
        }
        return -1;
    }
    // True when some listed slot has this target, kind and path (the same
    // bytes: "A.htm" and "a.htm" are two files).
    [[nodiscard]] bool Contains(int target, int kind, const std::string& path) const;
    [[nodiscard]] long PositionsOfTarget(int target) const;

private:
    [[nodiscard]] static std::size_t matchKey(const CDocEntry& e);
    [[nodiscard]] static std::string containsKey(int target, int kind, const std::string& path);
    std::unordered_multimap<std::size_t, std::uint16_t> match_;
    std::unordered_map<std::string, long> listed_;
    std::unordered_map<int, long> targetPositions_;
};

}  // namespace sl
