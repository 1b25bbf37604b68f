// Tag objects: a recognised tag with one parameter slot per parameter its
// kind defines, followed by slots for the extra parameters met. Text runs
// and comments are tag objects too, keeping their text in slot 0.
#pragma once

#include "base/bytes.h"
#include "html/cref.h"
#include "html/tag_table.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

class HtmlTokenizer;

struct TagSlot {
    std::int16_t kind = 0;  // copied from the definition (0 for an extra parameter)
    FixedText<32> name;  // empty for an extra parameter
    std::uint8_t family = 0;
    std::uint8_t isReference = 0;
    std::uint8_t takesValue = 0;
    std::uint16_t valueLength = 0;
    bool present = false;  // false: absent; true with an empty value: present and empty
    std::string value;
};

class CTag {
public:
    static constexpr int kSlots = 64;
    static constexpr std::size_t kSlotImageSize = 43;
    static constexpr std::size_t kImageFixedSize = 2762;  // 4 + 64 * 43 + 6 unused bytes
    static constexpr std::size_t kMaxValue = 65535;  // value lengths are 16 bits wide

    // The object for a kind: its definitions copied into the first slots,
    // every value absent.
    explicit CTag(std::int16_t kind);
    // From the reader: reads the tag's remaining tokens (when `more`) and
    // sets a parameter for each until a token ends the tag.
    CTag(std::int16_t kind, HtmlTokenizer& tokens, bool more);
    virtual ~CTag() = default;
    CTag(const CTag&) = delete;
    CTag& operator=(const CTag&) = delete;

    [[nodiscard]] std::int16_t Kind() const { return kind_; }
    [[nodiscard]] std::uint16_t ExtraCount() const { return extraCount_; }
    [[nodiscard]] const CParamList& Definitions() const { return definitions_; }
    // Slots in use: definitions plus extras, never above 64.
    [[nodiscard]] int UsedSlots() const;
    [[nodiscard]] const TagSlot& Slot(int i) const { return slots_[static_cast<std::size_t>(i)]; }

    // The value of slot i, or null when absent (or i is out of range).
    [[nodiscard]] const std::string* ParamValue(int i) const;
    // Sets the parameter a token names ('href="x.htm"', 'NOWRAP'); a token
    // that names no definition is kept whole in the next extra slot.
    void SetParameter(std::string_view token);
    // Back to the state of a new object of the same class (for reuse).
    void Clear();
    // Reads tokens until one ends the tag; false when the file ended.
    bool ReadParameters(HtmlTokenizer& tokens, bool more);
    // One reference per defined reference parameter with a non-empty value.
    [[nodiscard]] std::unique_ptr<CRefList> TagReferences() const;

    // The stored image: the fixed part, then the present values' bytes.
    void AppendImage(std::vector<std::uint8_t>& out) const;
    [[nodiscard]] bool WriteImage(int handle) const;
    // The image a text run or comment object of that text would write, made
    // without building the object (the reader's fast path).
    static void AppendTextImage(std::vector<std::uint8_t>& out, std::int16_t kind, std::string_view text);
    // Rebuilds the object from an image at the handle's position. A short
    // read leaves the slots as read so far; false then.
    bool LoadImage(int handle);

    // The packed image of the reader's element data file: the same object
    // in far fewer bytes. A u32 length (the whole packed image) comes first;
    // then kind, extra count, the number of slots n, for each slot its
    // present flag and value length, then the present values. Slot names
    // and flags are those of the kind's definitions (extras have none); an
    // object whose slots say otherwise is packed as a full stored image,
    // marked by the top bit of the length.
    void AppendPackedImage(std::vector<std::uint8_t>& out) const;
    static void AppendPackedText(std::vector<std::uint8_t>& out, std::int16_t kind, std::string_view text);
    // Rebuilds the object from a packed image held in memory; false when it is damaged.
    [[nodiscard]] bool LoadPacked(const std::uint8_t* data, std::size_t size);
    static constexpr std::uint32_t kPackedFull = 0x80000000u;

    // One reference of a packed image: the parameter's name and its value.
    struct PackedRef {
        std::string_view name;
        std::string_view value;
    };
    // The references LoadPacked followed by TagReferences would give, in the
    // same order, into `out`; -1 when the image is damaged. A compact image
    // is read in place (the views point into `data` and the definitions);
    // a full stored image is loaded into this object first.
    [[nodiscard]] int PackedReferences(const std::uint8_t* data, std::size_t size, std::array<PackedRef, kSlots>& out);

    // The value text of a parameter token: what follows "=", with a leading
    // double or single quote removed up to the closing one of its kind.
    [[nodiscard]] static std::string_view TokenValue(std::string_view token);

protected:
    // Slot 0 as a text (text runs and comments); none when empty.
    void setText(std::string_view text);

private:
    void setSlotValue(TagSlot& slot, std::string_view value);
    void initialiseSlots();

    std::int16_t kind_;
    std::uint16_t extraCount_ = 0;
    CParamList definitions_;
    std::array<TagSlot, kSlots> slots_;
    // Set when slot names and flags came from an image instead of the definitions.
    bool slotsFromImage_ = false;
};

// A tag class: a CTag of one fixed kind.
template <std::int16_t K>
class TagOf : public CTag {
public:
    static constexpr std::int16_t kKind = K;
    TagOf() : CTag(K) {}
    TagOf(HtmlTokenizer& tokens, bool more) : CTag(K, tokens, more) {}
};

using CAnchor = TagOf<kTagA>;
using CApplet = TagOf<kTagApplet>;
using CBase = TagOf<kTagBase>;
using CBody = TagOf<kTagBody>;
using CBreak = TagOf<kTagBr>;
using CFont = TagOf<kTagFont>;
using CForm = TagOf<kTagForm>;
using CHR = TagOf<kTagHr>;
using CImage = TagOf<kTagImg>;
using CLink = TagOf<kTagLink>;
using CParam = TagOf<kTagParam>;
using CTable = TagOf<kTagTable>;
using CTD = TagOf<kTagTd>;
using CTH = TagOf<kTagTh>;
using CTR = TagOf<kTagTr>;
using CEmbed = TagOf<kTagEmbed>;
using CMap = TagOf<kTagMap>;
using CArea = TagOf<kTagArea>;
using CFrame = TagOf<kTagFrame>;
using CBGSound = TagOf<kTagBgSound>;
using CColGroup = TagOf<kTagColGroup>;
using CCol = TagOf<kTagCol>;
using CTBody = TagOf<kTagTBody>;
using CIFrame = TagOf<kTagIFrame>;
using CTHead = TagOf<kTagTHead>;
using CTFoot = TagOf<kTagTFoot>;
using CInclude = TagOf<kTagInclude>;

// A text run between tags; its text (at most 65535 characters) is slot 0.
class CText : public CTag {
public:
    static constexpr std::int16_t kKind = kTagText;
    explicit CText(std::string_view text = {}) : CTag(kTagText) { setText(text); }
    [[nodiscard]] std::string Text() const;
};

// A comment or declaration; its text is slot 0.
class CComment : public CTag {
public:
    static constexpr std::int16_t kKind = kTagComment;
    explicit CComment(std::string_view text = {}) : CTag(kTagComment) { setText(text); }
    [[nodiscard]] std::string Text() const;
};

// True for the kinds that have a tag class and so get a stored image.
[[nodiscard]] bool HasTagClass(std::int16_t kind);
// True for the kinds whose tags can hold references.
[[nodiscard]] bool HasReferenceParameters(std::int16_t kind);
// An empty object of the kind's class (null when the kind has none).
[[nodiscard]] std::unique_ptr<CTag> MakeTag(std::int16_t kind);
// An object of the kind's class loaded from its stored image.
[[nodiscard]] std::unique_ptr<CTag> LoadTag(std::int16_t kind, int handle);

}  // namespace sl
