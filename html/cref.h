// References: parameter values that name other files or URLs, with the
// byte position of the tag they were found in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sl {

struct CRef {
    std::int16_t kind = 0;  // kind of the tag the reference was found in
    std::string description;  // "SRC parameter in <IMG> tag", or "SRC" for a single tag's references
    std::string value;  // the value as written
    std::int32_t position = 0;  // offset of the tag's "<" (0 for a single tag's references)
};

class CRefList {
public:
    // Appends a reference; returns its index.
    int Add(std::int16_t kind, std::string description, std::string value, std::int32_t position) {
        refs_.push_back({kind, std::move(description), std::move(value), position});
        return static_cast<int>(refs_.size()) - 1;
    }
    [[nodiscard]] std::int32_t Count() const { return static_cast<std::int32_t>(refs_.size()); }
    [[nodiscard]] const CRef& Entry(std::int32_t i) const { return refs_[static_cast<std::size_t>(i)]; }
    std::vector<CRef>::const_iterator begin() const { return refs_.begin(); }
    std::vector<CRef>::const_iterator end() const { return refs_.end(); }

private:
    std::vector<CRef> refs_;
};

}  // namespace sl
