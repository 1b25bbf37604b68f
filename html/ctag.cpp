/*
 * Holds one tag, text run or comment as a row of numbered slots and converts it to and from stored
 * bytes. Tokens pass through SetParameter into slots: the first slots belong to the parameters
 * defined for the kind, and later ones take whatever matched no definition. Two stored forms
 * exist: a full image that spells out every slot, and a packed one, led by its own length, that
 * leaves the names out and relies on the tag's definitions to restore them. PackedReferences can
 * pick references straight from packed bytes. The flag slotsFromImage_ links these paths: it
 * records that slot descriptions came from stored bytes and may differ from the definitions.
 */
#include "html/ctag.h"

#include "base/bfile.h"
#include "base/paths.h"
#include "html/tokenizer.h"

#include <algorithm>
#include <cstring>

namespace sl {
namespace {

// Text runs and comments have no named parameters: their whole content is the value of slot 0, so
// the slot arithmetic used for other kinds does not apply to them.
bool isTextKind(std::int16_t kind) { return kind == kTagText || kind == kTagComment; }

// Low byte first whatever the machine's own order, so 0x0102 is stored as 02 01.
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xff);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xff);
}

}  // namespace

// kind_ can later be replaced by the kind in a loaded image, while definitions_ keeps the kind
// given here. Slot counts and parameter matching go by definitions_.
CTag::CTag(std::int16_t kind) : kind_(kind), definitions_(kind) { initialiseSlots(); }

// Copies descriptions only. Values, presence flags and slots past the defined ones stay as they
// are, so a caller that needs those blank must reset them first.
void CTag::initialiseSlots() {
    for (std::size_t i = 0; i < definitions_.count(); ++i) {
        const ParamDef& d = definitions_[i];
        TagSlot& s = slots_[i];
        s.kind = d.kind;
        s.name = d.name;
        s.family = d.family;
        s.isReference = d.isReference;
        s.takesValue = d.takesValue;
    }
}

// Makes the tag ready for reuse. After an image load that replaced the slot descriptions, every
// slot is reset and described again; otherwise the descriptions still hold and only the values in
// use are dropped.
void CTag::Clear() {
    if (slotsFromImage_) {
        for (TagSlot& s : slots_) {
            s = TagSlot{};
        }
        initialiseSlots();
        slotsFromImage_ = false;
    } else {
        // The count depends on extraCount_, so it must be taken before that is zeroed below. With
        // 5 definitions and 2 extras, slots 0 to 6 are cleared; zeroing first would leave slots 5
        // and 6 marked present. Text kinds clear slot 0 even when UsedSlots gives 0.
        int used = std::max<int>(UsedSlots(), isTextKind(definitions_.kind()) ? 1 : 0);
        for (int i = 0; i < used; ++i) {
            TagSlot& s = slots_[static_cast<std::size_t>(i)];
            s.present = false;
            s.valueLength = 0;
            s.value.clear();
        }
    }
    kind_ = definitions_.kind();
    extraCount_ = 0;
}

CTag::CTag(std::int16_t kind, HtmlTokenizer& tokens, bool more) : CTag(kind) { ReadParameters(tokens, more); }

// For ordinary kinds, absent parameters count too, since every defined slot is in use whether or
// not the tag named it. For text kinds the count is 1 or 0, depending on whether there is text.
int CTag::UsedSlots() const {
    if (isTextKind(definitions_.kind())) return slots_[0].present ? 1 : 0;
    return std::min<int>(kSlots, definitions_.count() + extraCount_);
}

// Null means the number is out of range or the parameter is absent; a parameter written without a
// value gives a pointer to an empty string. The pointer leads into the slot, so it must not be
// kept across a change to the tag.
const std::string* CTag::ParamValue(int i) const {
    if (i < 0 || i >= kSlots) return nullptr;
    const TagSlot& s = slots_[static_cast<std::size_t>(i)];
    return s.present ? &s.value : nullptr;
}

void CTag::setSlotValue(TagSlot& slot, std::string_view value) {
    // Cut before the length is taken, so that value and valueLength agree. The loaders read
    // exactly valueLength bytes per value, and a mismatch would shift every value after it.
    if (value.size() > kMaxValue) value = value.substr(0, kMaxValue);
    slot.value.assign(value.data(), value.size());
    slot.valueLength = static_cast<std::uint16_t>(value.size());
    slot.present = true;
}

// Empty text makes the slot absent rather than present and empty, which agrees with the loaders of
// full images, where a text slot is present only when its length is not zero.
void CTag::setText(std::string_view text) {
    TagSlot& s = slots_[0];
    if (text.empty()) {
        s.value.clear();
        s.valueLength = 0;
        s.present = false;
        return;
    }
    setSlotValue(s, text);
}

// Splits at the first "=", so ALT="a=b" gives a=b. Spaces after the "=" are skipped, and a quoted
// value ends at the same kind of quote or, when that is missing, at the end of the token. The
// result is a view into the token; without "=" it is empty.
std::string_view CTag::TokenValue(std::string_view token) {
    std::size_t eq = token.find('=');
    if (eq == std::string_view::npos) return {};
    std::size_t at = eq + 1;
    while (at < token.size() && token[at] == ' ') ++at;
    if (at >= token.size()) return {};
    const char quote = token[at];
    if (quote == '"' || quote == '\'') {
        std::string_view rest = token.substr(at + 1);
        std::size_t close = rest.find(quote);
        return close == std::string_view::npos ? rest : rest.substr(0, close);
    }
    return token.substr(at);
}

// Stores one token in the slot of the definition it matches, or else as an extra parameter with
// its whole text as the value. A repeated defined parameter overwrites the earlier value. One that
// takes no value stores its own name, spelled as in the definition.
void CTag::SetParameter(std::string_view token) {
    for (std::size_t i = 0; i < definitions_.count(); ++i) {
        const ParamDef& d = definitions_[i];
        std::size_t n = d.nameLength;
        // The length and first letter rule out most definitions before the full comparison is
        // made.
        if (token.size() < n || AsciiLower(token[0]) != AsciiLower(d.name.bytes[0])) continue;
        std::string_view name(d.name.c_str(), n);
        if (!EqualsNoCase(token.substr(0, n), name)) continue;
        // The name must be followed by "=", a space or the end: BORDERCOLOR is not BORDER.
        if (token.size() > n && token[n] != '=' && token[n] != ' ') continue;
        setSlotValue(slots_[i], d.takesValue ? TokenValue(token) : name);
        return;
    }
    std::size_t slot = definitions_.count() + extraCount_;
    // extraCount_ stays unchanged here, so it never counts more slots than exist. With 60
    // definitions, four extras fill slots 60 to 63 and a fifth replaces the one in slot 63.
    if (slot >= static_cast<std::size_t>(kSlots)) {
        // No room left: the newest extra parameter takes the last slot.
        setSlotValue(slots_[kSlots - 1], token);
        return;
    }
    setSlotValue(slots_[slot], token);
    ++extraCount_;
}

bool CTag::ReadParameters(HtmlTokenizer& tokens, bool more) {
    std::string token;
    while (more) {
        bool ok = tokens.Next(token, more);
        // An empty token (white space before ">") names no parameter.
        if (!token.empty()) SetParameter(token);
        // Tested after the token is stored, so a tag whose input stops early keeps the parameters
        // read up to then.
        if (!ok) return false;
    }
    return true;
}

// Lists references in the order of the definitions, not as written in the tag. Extra parameters
// are not looked at, and empty values are left out.
std::unique_ptr<CRefList> CTag::TagReferences() const {
    auto refs = std::make_unique<CRefList>();
    for (std::size_t i = 0; i < definitions_.count(); ++i) {
        const TagSlot& s = slots_[i];
        if (s.isReference && s.present && !s.value.empty()) refs->Add(kind_, s.name.str(), s.value, 0);
    }
    return refs;
}

// Appends the full form: a fixed block with the kind, the extra count and 64 slot descriptions,
// then the values of the present slots back to back. The values carry no separators, so only the
// lengths in the block tell them apart.
void CTag::AppendImage(std::vector<std::uint8_t>& out) const {
    std::size_t start = out.size();
    out.resize(start + kImageFixedSize, 0);
    std::uint8_t* p = out.data() + start;
    put16(p, static_cast<std::uint16_t>(kind_));
    put16(p + 2, extraCount_);
    // Slots past the used ones may still carry definitions; all 64 are written.
    int used = UsedSlots();
    int described = std::max<int>(used, definitions_.count());
    for (int i = 0; i < described && i < kSlots; ++i) {
        const TagSlot& s = slots_[static_cast<std::size_t>(i)];
        // A slot takes 43 bytes: kind 2, name 32, three single bytes, length 2, presence 4. Slot 2
        // therefore starts at 4 + 2 * 43 = 90. Only the low presence byte is set below; the other
        // three keep the zeros from the resize.
        std::uint8_t* q = p + 4 + kSlotImageSize * static_cast<std::size_t>(i);
        put16(q, static_cast<std::uint16_t>(s.kind));
        std::memcpy(q + 2, s.name.bytes.data(), 32);
        q[34] = s.family;
        q[35] = s.isReference;
        q[36] = s.takesValue;
        put16(q + 37, s.valueLength);
        q[39] = s.present ? 1 : 0;
    }
    // Values go in only after the block is complete, because an insert may move the vector's
    // memory and leave p and q dangling.
    for (int i = 0; i < used; ++i) {
        const TagSlot& s = slots_[static_cast<std::size_t>(i)];
        if (s.present) out.insert(out.end(), s.value.begin(), s.value.end());
    }
}

// Writes a full image for a text kind without building a tag. Only the length and presence of slot
// 0 are filled in; its description and all other slots stay zero.
void CTag::AppendTextImage(std::vector<std::uint8_t>& out, std::int16_t kind, std::string_view text) {
    if (text.size() > kMaxValue) text = text.substr(0, kMaxValue);
    std::size_t start = out.size();
    out.resize(start + kImageFixedSize, 0);
    std::uint8_t* p = out.data() + start;
    put16(p, static_cast<std::uint16_t>(kind));
    put16(p + 4 + 37, static_cast<std::uint16_t>(text.size()));
    p[4 + 39] = text.empty() ? 0 : 1;
    out.insert(out.end(), text.begin(), text.end());
}

namespace {
// Takes an offset rather than a pointer, since the vector may have been reallocated after the
// place was set aside.
void patch32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xff);
}
}  // namespace

// Prefers the short form, which holds no names or flags from the definitions. That loses nothing
// only while the slots match the definitions, so a tag with loaded descriptions is compared slot
// by slot first. A difference, or a presence flag or length left past the used slots, calls for
// the full form.
void CTag::AppendPackedImage(std::vector<std::uint8_t>& out) const {
    const std::size_t start = out.size();
    const int used = UsedSlots();
    bool plain = true;
    for (int i = 0; i < kSlots && plain && slotsFromImage_; ++i) {
        const TagSlot& s = slots_[static_cast<std::size_t>(i)];
        if (i < definitions_.count()) {
            const ParamDef& d = definitions_[static_cast<std::size_t>(i)];
            plain = s.kind == d.kind && s.name == d.name && s.family == d.family && s.isReference == d.isReference &&
                s.takesValue == d.takesValue && (i < used || (!s.present && s.valueLength == 0));
        } else {
            plain = s.kind == 0 && s.name.empty() && s.family == 0 && s.isReference == 0 && s.takesValue == 0 &&
                (i < used || (!s.present && s.valueLength == 0));
        }
    }
    if (!plain) {
        // Four bytes are set aside for the length, which is known only once the full image stands
        // behind them. The length includes these four bytes and is marked with kPackedFull.
        out.resize(start + 4);
        AppendImage(out);
        patch32(out, start, static_cast<std::uint32_t>(out.size() - start) | kPackedFull);
        return;
    }
    // The size is known beforehand, so the image is written in place.
    std::size_t size = 4 + 2 + 2 + 1 + 3 * static_cast<std::size_t>(used);
    // Adds the value bytes to 9 for the head and 3 per used slot. Two used slots, one absent and
    // one holding 5 bytes, give 9 + 6 + 5 = 20.
    for (int i = 0; i < used; ++i) {
        const TagSlot& s = slots_[static_cast<std::size_t>(i)];
        if (s.present) size += s.value.size();
    }
    out.resize(start + size);
    std::uint8_t* p = out.data() + start;
    put32(p, static_cast<std::uint32_t>(size));
    put16(p + 4, static_cast<std::uint16_t>(kind_));
    put16(p + 6, extraCount_);
    p[8] = static_cast<std::uint8_t>(used);
    p += 9;
    // All presence flags and lengths come before the first value, which lets PackedReferences
    // check the total size before it touches any value.
    for (int i = 0; i < used; ++i) {
        const TagSlot& s = slots_[static_cast<std::size_t>(i)];
        p[0] = s.present ? 1 : 0;
        put16(p + 1, s.valueLength);
        p += 3;
    }
    for (int i = 0; i < used; ++i) {
        const TagSlot& s = slots_[static_cast<std::size_t>(i)];
        if (!s.present) continue;
        std::copy_n(s.value.data(), s.value.size(), p);
        p += s.value.size();
    }
}

// Produces the short form that AppendPackedImage gives for a text tag, without building one. "Hi"
// takes 14 bytes: 9 for the head, 3 for the slot and 2 for the text. Empty text is the head alone,
// with a slot count of 0.
void CTag::AppendPackedText(std::vector<std::uint8_t>& out, std::int16_t kind, std::string_view text) {
    if (text.size() > kMaxValue) text = text.substr(0, kMaxValue);
    const std::size_t size = text.empty() ? 9 : 12 + text.size();
    const std::size_t start = out.size();
    out.resize(start + size);
    std::uint8_t* p = out.data() + start;
    put32(p, static_cast<std::uint32_t>(size));
    put16(p + 4, static_cast<std::uint16_t>(kind));
    put16(p + 6, 0);
    if (text.empty()) {
        p[8] = 0;
    } else {
        p[8] = 1;
        p[9] = 1;
        put16(p + 10, static_cast<std::uint16_t>(text.size()));
        std::memcpy(p + 12, text.data(), text.size());
    }
}

// The size must equal the stored length exactly. A false result after that test can leave the tag
// partly filled, so clear or reload it before use.
bool CTag::LoadPacked(const std::uint8_t* data, std::size_t size) {
    ByteReader r(data, size);
    std::uint32_t length = r.u32();
    if (r.failed() || (length & ~kPackedFull) != size) return false;
    if (length & kPackedFull) {
        // A full stored image: read it as LoadImage would.
        if (size - 4 < kImageFixedSize) return false;
        // Set before anything is read, so that Clear rebuilds the descriptions even when the load
        // fails halfway.
        slotsFromImage_ = true;
        ByteReader f(data + 4, size - 4);
        kind_ = f.i16();
        extraCount_ = f.u16();
        for (TagSlot& s : slots_) {
            s.kind = f.i16();
            f.text(s.name);
            s.family = f.u8();
            s.isReference = f.u8();
            s.takesValue = f.u8();
            s.valueLength = f.u16();
            s.present = f.u32() != 0;
            s.value.clear();
        }
        f.skip(6);
        // Counted from this tag's own definitions, not from the kind just read; the image must
        // therefore be loaded into a tag of the class that stored it.
        int used = isTextKind(definitions_.kind()) ? 1 : std::min<int>(kSlots, definitions_.count() + extraCount_);
        if (isTextKind(definitions_.kind())) slots_[0].present = slots_[0].valueLength != 0;
        for (int i = 0; i < kSlots; ++i) {
            TagSlot& s = slots_[static_cast<std::size_t>(i)];
            // No value bytes are stored for slots past the used ones, so a presence flag there
            // must not cause a read. The length stays as read, and AppendPackedImage takes it into
            // account.
            if (i >= used) s.present = false;
            if (!s.present) continue;
            s.value.resize(s.valueLength);
            f.raw(s.value.data(), s.valueLength);
        }
        return !f.failed();
    }
    // The short form carries no descriptions, so Clear has to restore them and drop old values. It
    // must run before extraCount_ is replaced, as it uses the old count to find the slots to
    // empty.
    Clear();
    kind_ = r.i16();
    extraCount_ = r.u16();
    int used = r.u8();
    // The count is a single byte and can reach 255, well past the slot array.
    if (used > kSlots) return false;
    for (int i = 0; i < used; ++i) {
        TagSlot& s = slots_[static_cast<std::size_t>(i)];
        s.present = r.u8() != 0;
        s.valueLength = r.u16();
    }
    for (int i = 0; i < used; ++i) {
        TagSlot& s = slots_[static_cast<std::size_t>(i)];
        if (!s.present) continue;
        s.value.resize(s.valueLength);
        r.raw(s.value.data(), s.valueLength);
    }
    return !r.failed();
}

// Fills out with names and values and returns how many, or -1 for bytes that do not form a
// complete image. For the short form the values point into data and the tag is untouched. A full
// image is loaded into this tag first and the views point into its slots, so they last only until
// the tag changes.
int CTag::PackedReferences(const std::uint8_t* data, std::size_t size, std::array<PackedRef, kSlots>& out) {
    constexpr std::size_t kHead = 4 + 2 + 2 + 1;  // length, kind, extra count, slot count
    if (size < 4) return -1;
    const std::uint32_t length = data[0] | (data[1] << 8) | (data[2] << 16) | (std::uint32_t(data[3]) << 24);
    if ((length & ~kPackedFull) != size) return -1;
    int count = 0;
    if (length & kPackedFull) {
        if (!LoadPacked(data, size)) return -1;
        for (std::size_t i = 0; i < definitions_.count(); ++i) {
            const TagSlot& s = slots_[i];
            if (s.isReference && s.present && !s.value.empty())
                out[static_cast<std::size_t>(count++)] = {std::string_view(s.name.c_str(), strnlen(s.name.c_str(), 32)),
                                                          s.value};
        }
        return count;
    }
    if (size < kHead) return -1;
    const std::size_t used = data[8];
    // Both tests precede any look at the flags, so the loops below stay inside the data.
    if (used > static_cast<std::size_t>(kSlots) || size < kHead + 3 * used) return -1;
    // Every value must be there before any is given out, as a load would fail.
    const std::uint8_t* flags = data + kHead;
    std::size_t valueBytes = 0;
    for (std::size_t i = 0; i < used; ++i)
        if (flags[3 * i]) valueBytes += flags[3 * i + 1] | (flags[3 * i + 2] << 8);
    // The subtraction cannot wrap, because the size was shown above to cover the head and flags.
    // For 20 bytes and 2 slots, 20 - 9 - 6 leaves 5 bytes for values.
    if (size - kHead - 3 * used < valueBytes) return -1;
    const char* value = reinterpret_cast<const char*>(flags + 3 * used);
    // Extra parameters have no definition and so cannot be references; their lengths still counted
    // in the size test above.
    const std::size_t defined = std::min<std::size_t>(used, definitions_.count());
    for (std::size_t i = 0; i < defined; ++i) {
        if (!flags[3 * i]) continue;
        const std::size_t n = flags[3 * i + 1] | (flags[3 * i + 2] << 8);
        const ParamDef& d = definitions_[i];
        if (d.isReference && n > 0)
            out[static_cast<std::size_t>(count++)] = {{d.name.c_str(), d.nameLength}, {value, n}};
        // Moves past every present value, reference or not, since values lie back to back. Absent
        // slots have no bytes and were skipped earlier.
        value += n;
    }
    return count;
}

bool CTag::WriteImage(int handle) const {
    std::vector<std::uint8_t> image;
    AppendImage(image);
    return BWrite(handle, image.data(), image.size()) == static_cast<long>(image.size());
}

// Reads a full image from the handle's current position and, on success, leaves the handle just
// after the last value. A false result still leaves a usable tag: values read before the failure
// are kept, and the rest are absent.
bool CTag::LoadImage(int handle) {
    std::uint8_t fixed[kImageFixedSize];
    long got = BRead(handle, fixed, sizeof fixed);
    std::size_t have = got > 0 ? static_cast<std::size_t>(got) : 0;
    ByteReader r(fixed, have);
    slotsFromImage_ = true;
    if (have >= 2) kind_ = r.i16();
    if (have >= 4) extraCount_ = r.u16();
    for (std::size_t i = 0; i < static_cast<std::size_t>(kSlots); ++i) {
        // Only slots that arrived whole are parsed. If 100 bytes came, slot 0 ends at 47 and slot
        // 1 at 90, but slot 2 would need 133, so parsing stops there.
        if (4 + kSlotImageSize * (i + 1) > have) break;
        TagSlot& s = slots_[i];
        s.kind = r.i16();
        r.text(s.name);
        s.family = r.u8();
        s.isReference = r.u8();
        s.takesValue = r.u8();
        s.valueLength = r.u16();
        s.present = r.u32() != 0;
        s.value.clear();
    }
    // With the block cut short no value can follow, so the presence flags just read are withdrawn.
    if (have < kImageFixedSize) {
        for (TagSlot& s : slots_) s.present = false;
        return false;
    }
    int used;
    if (isTextKind(definitions_.kind())) {
        slots_[0].present = slots_[0].valueLength != 0;
        used = 1;
    } else {
        used = std::min<int>(kSlots, definitions_.count() + extraCount_);
    }
    bool complete = true;
    for (int i = 0; i < kSlots; ++i) {
        TagSlot& s = slots_[static_cast<std::size_t>(i)];
        // After one failed read the place of the later values is lost, so they are all marked
        // absent instead of being filled with the wrong bytes.
        if (i >= used || !complete) {
            s.present = false;
            continue;
        }
        if (!s.present) continue;
        s.value.resize(s.valueLength);
        // A present value of length zero needs no read and stays present and empty.
        if (s.valueLength > 0 && BRead(handle, s.value.data(), s.valueLength) != static_cast<long>(s.valueLength)) {
            s.value.clear();
            s.present = false;
            complete = false;
        }
    }
    return complete;
}

// Returns a copy, and an empty string when the slot is absent.
std::string CText::Text() const {
    const std::string* t = ParamValue(0);
    return t ? *t : std::string();
}

std::string CComment::Text() const {
    const std::string* t = ParamValue(0);
    return t ? *t : std::string();
}

// Must name the same kinds as MakeTag, so that the answer can be had without creating an object.
// Change both together.
bool HasTagClass(std::int16_t kind) {
    switch (kind) {
        case kTagA:
        case kTagApplet:
        case kTagBase:
        case kTagBody:
        case kTagBr:
        case kTagFont:
        case kTagForm:
        case kTagHr:
        case kTagImg:
        case kTagLink:
        case kTagParam:
        case kTagTable:
        case kTagTd:
        case kTagTh:
        case kTagTr:
        case kTagComment:
        case kTagEmbed:
        case kTagMap:
        case kTagArea:
        case kTagFrame:
        case kTagBgSound:
        case kTagColGroup:
        case kTagCol:
        case kTagTBody:
        case kTagIFrame:
        case kTagTHead:
        case kTagTFoot:
        case kTagText:
        case kTagInclude: return true;
        default: return false;
    }
}

// The kinds with a tag class except BR, FONT, HR, MAP, comments and text. The list stands apart
// from the isReference flags that the reference searches test, so a change to those flags may call
// for one here.
bool HasReferenceParameters(std::int16_t kind) {
    switch (kind) {
        case kTagA:
        case kTagApplet:
        case kTagBase:
        case kTagBody:
        case kTagForm:
        case kTagImg:
        case kTagLink:
        case kTagParam:
        case kTagTable:
        case kTagTd:
        case kTagTh:
        case kTagTr:
        case kTagEmbed:
        case kTagArea:
        case kTagFrame:
        case kTagBgSound:
        case kTagColGroup:
        case kTagCol:
        case kTagTBody:
        case kTagIFrame:
        case kTagTHead:
        case kTagTFoot:
        case kTagInclude: return true;
        default: return false;
    }
}

// The caller owns the new, empty tag. Kinds without a class give null, which callers must expect.
std::unique_ptr<CTag> MakeTag(std::int16_t kind) {
    switch (kind) {
        case kTagA: return std::make_unique<CAnchor>();
        case kTagApplet: return std::make_unique<CApplet>();
        case kTagBase: return std::make_unique<CBase>();
        case kTagBody: return std::make_unique<CBody>();
        case kTagBr: return std::make_unique<CBreak>();
        case kTagFont: return std::make_unique<CFont>();
        case kTagForm: return std::make_unique<CForm>();
        case kTagHr: return std::make_unique<CHR>();
        case kTagImg: return std::make_unique<CImage>();
        case kTagLink: return std::make_unique<CLink>();
        case kTagParam: return std::make_unique<CParam>();
        case kTagTable: return std::make_unique<CTable>();
        case kTagTd: return std::make_unique<CTD>();
        case kTagTh: return std::make_unique<CTH>();
        case kTagTr: return std::make_unique<CTR>();
        case kTagComment: return std::make_unique<CComment>();
        case kTagEmbed: return std::make_unique<CEmbed>();
        case kTagMap: return std::make_unique<CMap>();
        case kTagArea: return std::make_unique<CArea>();
        case kTagFrame: return std::make_unique<CFrame>();
        case kTagBgSound: return std::make_unique<CBGSound>();
        case kTagColGroup: return std::make_unique<CColGroup>();
        case kTagCol: return std::make_unique<CCol>();
        case kTagTBody: return std::make_unique<CTBody>();
        case kTagIFrame: return std::make_unique<CIFrame>();
        case kTagTHead: return std::make_unique<CTHead>();
        case kTagTFoot: return std::make_unique<CTFoot>();
        case kTagText: return std::make_unique<CText>();
        case kTagInclude: return std::make_unique<CInclude>();
        default: return nullptr;
    }
}

// Null means the kind has no class, and then nothing is read from the handle. A tag is returned
// even when its image could not be read completely, so a non-null result does not prove a full
// load.
std::unique_ptr<CTag> LoadTag(std::int16_t kind, int handle) {
    std::unique_ptr<CTag> tag = MakeTag(kind);
    if (tag) tag->LoadImage(handle);
    return tag;
}

}  // namespace sl
