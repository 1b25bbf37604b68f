/*
 * Packs an entry of the project tree into its fixed-width record and unpacks it again. Encode and
 * Decode go through the same fields in the same order, several small values sharing a byte, so a
 * change to one needs the matching change in the other. setText refuses texts over 260 characters,
 * a limit the padding in writeText depends on.
 */
#include "project/cdoc_entry.h"

#include "base/clog.h"

namespace sl {

bool CDocEntry::setText(std::string& field, std::string_view text, const char* what) {
    if (text.size() > kMaxText) {
        Log().Report(kLogError, "The %s \"%.60s...\" is longer than %zu characters.", what, std::string(text).c_str(),
                     kMaxText);
        return false;
    }
    field.assign(text);
    return true;
}

std::uint8_t CDocEntry::KindStateByte() const {
    // Bit 0 stays clear; a changed document (kind 2) gives 32 + 4 = 36.
    return static_cast<std::uint8_t>((kind << 4) | (visited ? 2 : 0) | (changed ? 4 : 0) | (freeSlot ? 8 : 0));
}

std::uint8_t CDocEntry::FlagsByte() const {
    return static_cast<std::uint8_t>((notBeforeOn ? 32 : 0) | (notAfterOn ? 64 : 0) | (needsPublish ? 128 : 0));
}

namespace {

void writeText(ByteWriter& w, const std::string& s) {
    w.raw(s.data(), s.size());
    // A text of 260 characters still gets one terminating zero; a longer one would wrap this
    // unsigned count round to a huge number.
    w.zeros(CDocEntry::kTextWidth - s.size());
}

bool readText(ByteReader& r, std::string& s) {
    FixedText<CDocEntry::kTextWidth> t;
    bool ok = r.textChecked(t);
    s = t.str();
    return ok;
}

}  // namespace

void CDocEntry::Encode(ByteWriter& w) const {
    w.i16(target);
    w.u32(fileTime);
    w.i16(permissions);
    w.i32(notBefore);
    w.i32(notAfter);
    w.u8(LevelModeByte());
    w.u8(KindStateByte());
    w.u32(size);
    w.u8(0);
    w.u8(FlagsByte());
    writeText(w, path_);
    writeText(w, name_);
    writeText(w, serverName_);
    writeText(w, publishName_);
}

bool CDocEntry::Decode(ByteReader& r) {
    target = r.i16();
    fileTime = r.u32();
    permissions = r.i16();
    notBefore = r.i32();
    notAfter = r.i32();
    std::uint8_t lm = r.u8();
    level = lm & 0x0f;
    publishMode = lm >> 4;
    std::uint8_t ks = r.u8();
    kind = ks >> 4;
    visited = ks & 2;
    changed = ks & 4;
    freeSlot = ks & 8;
    size = r.u32();
    r.skip(1);
    std::uint8_t f = r.u8();
    notBeforeOn = f & 32;
    notAfterOn = f & 64;
    needsPublish = f & 128;
    bool ok = readText(r, path_);
    // readText stands before ok so that a bad field does not stop the later ones from being read,
    // which would leave the reader inside this record.
    ok = readText(r, name_) && ok;
    ok = readText(r, serverName_) && ok;
    ok = readText(r, publishName_) && ok;
    return ok && !r.failed();
}

}  // namespace sl
