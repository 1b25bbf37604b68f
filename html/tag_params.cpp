/*
 * Looks a parameter up by name in slot order, ignoring case; the result points into the tag or at
 * the caller's scratch.
 */
#include "html/tag_params.h"

#include "base/paths.h"

namespace sl {

const std::string* ParamNamed(const CTag& tag, std::string_view name, std::string& scratch) {
    const int used = tag.UsedSlots();
    for (int i = 0; i < used; ++i) {
        const TagSlot& s = tag.Slot(i);
        if (!s.name.empty()) {
            // A defined name settles the search, even when its value is absent.
            if (EqualsNoCase(s.name.c_str(), name)) return tag.ParamValue(i);
            continue;
        }
        const std::string* token = tag.ParamValue(i);
        if (!token || token->size() <= name.size() || !StartsWithNoCase(*token, name)) continue;
        std::size_t at = name.size();
        while (at < token->size() && (*token)[at] == ' ') ++at;
        // For "alt", 'ALT ="x"' passes but 'alternate="x"' does not.
        if (at >= token->size() || (*token)[at] != '=') continue;
        scratch = std::string(CTag::TokenValue(*token));
        return &scratch;
    }
    return nullptr;
}

}  // namespace sl
