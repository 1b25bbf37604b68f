// CDocEntry: one entry of the project tree (a target, a folder, a document
// or a file a document depends on). Stored in the project file as a
// 1068-byte record: 24 fixed bytes and four 261-byte text fields.
#pragma once

#include "base/bytes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sl {

enum EntryKind : int {
    kKindTarget = 0,
    kKindFolder = 1,
    kKindDocument = 2,
    kKindImage = 3,
    kKindCgi = 4,
    kKindOther = 5,
    kKindUnused = 6,  // counts towards a document's size
    kKindMap = 7,
    kKindJava = 8,
    kKindUrl = 9,
    kKindInclude = 10,
};
constexpr int kLastKind = kKindInclude;
constexpr int kLastLevel = 2;

enum PublishMode : int {
    kPublishByDependencies = 0,
    kPublishAlways = 1,
    kPublishNever = 2
};

class CDocEntry {
public:
    static constexpr std::size_t kSize = 1068;
    static constexpr std::size_t kTextWidth = 261;
    static constexpr std::size_t kMaxText = kTextWidth - 1;

    std::int16_t target = 0;
    std::uint32_t fileTime = 0;
    std::int16_t permissions = 0;  // octal digits written as a decimal number
    std::int32_t notBefore = 0;
    std::int32_t notAfter = 0;
    std::uint8_t level = 0;  // 0, 1 or 2
    std::uint8_t publishMode = 0;  // PublishMode
    std::uint8_t kind = 0;  // EntryKind
    bool visited = false;
    bool changed = false;
    bool freeSlot = false;
    std::uint32_t size = 0;
    bool notBeforeOn = false;
    bool notAfterOn = false;
    bool needsPublish = false;

    // Each setter keeps a copy of at most 260 characters; a longer text is
    // refused (the entry keeps its old value, false returns) with a message
    // naming the field.
    [[nodiscard]] bool SetPath(std::string_view text) { return setText(path_, text, "path"); }
    [[nodiscard]] bool SetName(std::string_view text) { return setText(name_, text, "name"); }
    [[nodiscard]] bool SetServerName(std::string_view text) { return setText(serverName_, text, "server name"); }
    [[nodiscard]] bool SetPublishName(std::string_view text) { return setText(publishName_, text, "publication name"); }
    // A field of the project's own records is never wider than an entry's.
    template <std::size_t N>
    requires(N <= kTextWidth) void SetName(const FixedText<N>& text) { name_ = text.str(); }
    template <std::size_t N>
    requires(N <= kTextWidth) void SetPath(const FixedText<N>& text) { path_ = text.str(); }
    template <std::size_t N>
    requires(N <= kTextWidth) void SetServerName(const FixedText<N>& text) { serverName_ = text.str(); }
    // The four texts of another entry, which always fit.
    void CopyTextsFrom(const CDocEntry& other) {
        path_ = other.path_;
        name_ = other.name_;
        serverName_ = other.serverName_;
        publishName_ = other.publishName_;
    }
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::string& serverName() const { return serverName_; }
    [[nodiscard]] const std::string& publishName() const { return publishName_; }

    // Targets, folders and documents hold the entries that follow them.
    [[nodiscard]] bool IsContainer() const { return kind <= kKindDocument; }

    bool operator==(const CDocEntry&) const = default;

    // The two packed bytes at offsets 16 and 17 and the flags at 23.
    [[nodiscard]] std::uint8_t LevelModeByte() const {
        return static_cast<std::uint8_t>((level & 0x0f) | (publishMode << 4));
    }
    [[nodiscard]] std::uint8_t KindStateByte() const;
    [[nodiscard]] std::uint8_t FlagsByte() const;

    void Encode(ByteWriter& w) const;
    // Decodes one record; returns false when a text field as stored has no
    // NUL within its width (the field is cut to 260 characters in any case).
    [[nodiscard]] bool Decode(ByteReader& r);

private:
    [[nodiscard]] static bool setText(std::string& field, std::string_view text, const char* what);
    std::string path_, name_, serverName_, publishName_;
};

}  // namespace sl
