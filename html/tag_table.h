// The tag table: tag names reduced to tag kinds, and the parameter
// definitions of each kind.
#pragma once

#include "base/bytes.h"
#include "html/tag_kinds.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sl {

// One row of the tag table; 20 bytes in "korbinet.tag".
struct TagRow {
    std::int16_t kind = 0;
    FixedText<17> name;
    std::uint8_t family = 0;
    bool operator==(const TagRow&) const = default;
};
constexpr std::size_t kTagRowSize = 20;

// One parameter definition of a tag kind.
struct ParamDef {
    std::int16_t kind = 0;
    FixedText<32> name;  // in the letter case of reference descriptions ("HREF", "OnMouseOver")
    std::uint8_t family = 0;
    std::uint8_t isReference = 0;  // the value names another file or URL
    std::uint8_t takesValue = 0;  // 0: a bare flag, stored with its own name as value
    std::uint8_t nameLength = 0;  // strlen(name), kept for matching tokens quickly
};

// The 233 built-in rows in built-in order (kind = position).
[[nodiscard]] const std::vector<TagRow>& BuiltInTagRows();
// The 469 built-in parameter definitions, each kind's entries consecutive.
[[nodiscard]] const std::vector<ParamDef>& BuiltInParamDefs();

// The parameter definitions of one tag kind, in definition order: entry i
// fills parameter slot i of a tag of that kind. A view on the built-in
// table, so making one costs nothing.
class CParamList {
public:
    explicit CParamList(std::int16_t kind);
    [[nodiscard]] std::int16_t kind() const { return kind_; }
    [[nodiscard]] std::uint16_t count() const { return count_; }
    const ParamDef& operator[](std::size_t i) const { return entries_[i]; }
    [[nodiscard]] const ParamDef* begin() const { return entries_; }
    [[nodiscard]] const ParamDef* end() const { return entries_ + count_; }

private:
    std::int16_t kind_;
    std::uint16_t count_ = 0;
    const ParamDef* entries_ = nullptr;
};

// The switches that say which families are accepted; 0 = off.
struct TagSwitches {
    std::int16_t netscape = 0;
    std::int16_t explorer = 0;
    std::int16_t macro = 0;
    std::int16_t coldFusion = 0;
    std::int16_t other = 0;
    [[nodiscard]] static TagSwitches AllOn() { return {1, 1, 1, 1, 1}; }
};

// Whether loading the tag list may write the default file.
enum class TagFileWrite {
    WhenMissingOrOld,
    Never
};

// The tag list loaded from "korbinet.tag"; one shared instance per run.
class CHtmlTagList {
public:
    static constexpr std::uint16_t kFileVersion = 3;
    static constexpr std::size_t kMaxRows = 65535;  // the row count is 16 bits wide

    // Reads the tag list file of the program directory, writing the default
    // file first when it is missing or of another version. When the file can
    // be neither created nor opened, the built-in rows are used, sorted by
    // name, with every switch on. With `TagFileWrite::Never` (a command that
    // only reads) a missing or old file is left alone and the built-in rows
    // are used.
    explicit CHtmlTagList(const std::string& programDirectory, TagFileWrite write = TagFileWrite::WhenMissingOrOld);
    // A list held in memory only: the built-in rows, sorted, with the given switches.
    explicit CHtmlTagList(TagSwitches switches);

    // The kind of the named tag when it is in the table and its family is
    // accepted, else 0. One leading "<" is skipped.
    [[nodiscard]] std::int16_t FindTag(std::string_view name) const;
    // The name of the first row of that kind, else "<unrecognized>".
    [[nodiscard]] std::string TagName(std::int16_t kind) const;
    // Writes version, switches and rows to the tag list file, replacing it.
    bool Save() const;

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] const TagSwitches& switches() const { return switches_; }
    [[nodiscard]] const std::vector<TagRow>& rows() const { return rows_; }
    [[nodiscard]] bool usingBuiltIn() const { return usingBuiltIn_; }

private:
    void sortRows();
    void index();
    [[nodiscard]] bool accepted(std::uint8_t family) const;

    std::string path_;
    TagSwitches switches_;
    std::vector<TagRow> rows_;
    bool usingBuiltIn_ = false;
    // For each key letter, the rows that the first-letter search visits, in
    // table order: the rows starting with that letter, from the first one
    // up to the first later row whose first character is greater.
    std::array<std::vector<std::uint16_t>, 256> candidates_;
    // What that search finds, by name folded to upper case: the first
    // candidate row of that name, so a look-up costs one hash.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::uint16_t, NameHash, std::equal_to<>> byFoldedName_;
    std::size_t longestName_ = 0;
    std::unordered_map<std::int16_t, std::uint16_t> firstRowOfKind_;
    std::vector<std::uint8_t> nameLengths_;
};

// The program's loaded tag list, installed by the front end at start-up
// (null uninstalls it; the caller keeps ownership).
void InstallTagList(const CHtmlTagList* list);
[[nodiscard]] const CHtmlTagList* InstalledTagList();
// The installed tag list, or a built-in one with every switch on when none is installed.
[[nodiscard]] const CHtmlTagList& CurrentTagList();

// The bytes of a tag list file: version 3, the switches, then the rows.
[[nodiscard]] std::vector<std::uint8_t> EncodeTagListFile(const TagSwitches& switches, const std::vector<TagRow>& rows);

}  // namespace sl
