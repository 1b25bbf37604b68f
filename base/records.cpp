/*
 * Writes each fixed record field by field and reads it back the same way. The bytes carry no field
 * names or tags, so each Decode has to read the same fields in the same order and widths as its
 * Encode; a change to one side alone shifts everything that follows. The records' sizes depend on
 * these functions too.
 */
#include "base/records.h"

namespace sl {

void Encode(ByteWriter& w, const FtpSetup& r) {
    w.text(r.name);
    w.text(r.host);
    w.text(r.user);
    w.text(r.password);
    w.text(r.account);
    // The record ends here: passive is not written, and Decode leaves it as the caller had it.
    w.i32(r.timeout);
}

void Decode(ByteReader& r, FtpSetup& v) {
    r.text(v.name);
    r.text(v.host);
    r.text(v.user);
    r.text(v.password);
    r.text(v.account);
    v.timeout = r.i32();
}

void Encode(ByteWriter& w, const TelnetScriptStep& r) {
    w.i16(r.action);
    w.i16(r.sendCr);
    w.text(r.text);
}

void Decode(ByteReader& r, TelnetScriptStep& v) {
    v.action = r.i16();
    v.sendCr = r.i16();
    r.text(v.text);
}

void Encode(ByteWriter& w, const TelnetSetup& r) {
    w.text(r.name);
    w.text(r.host);
    w.i32(r.timeout);
    // Goes through an unsigned byte, so a character above 127 comes back as the same byte whether
    // char is signed or not.
    w.u8(static_cast<std::uint8_t>(r.promptChar));
    // All twelve steps are written, unused ones included, which keeps the record at its fixed
    // size.
    for (const auto& s : r.steps) Encode(w, s);
}

void Decode(ByteReader& r, TelnetSetup& v) {
    r.text(v.name);
    r.text(v.host);
    v.timeout = r.i32();
    v.promptChar = static_cast<char>(r.u8());
    for (auto& s : v.steps) Decode(r, s);
}

void Encode(ByteWriter& w, const UploadSettings& r) {
    w.i16(r.dirPerm);
    w.i16(r.filePerm);
    w.i16(r.cgiPerm);
    // Carried through untouched, so a record that is read and written again keeps these six bytes.
    w.raw(r.reserved, sizeof r.reserved);
    w.i16(r.permMethod);
    w.i16(r.stopOnTransferError);
    w.i16(r.stopOnPermError);
    w.text(r.nameSuffix);
}

void Decode(ByteReader& r, UploadSettings& v) {
    v.dirPerm = r.i16();
    v.filePerm = r.i16();
    v.cgiPerm = r.i16();
    r.raw(v.reserved, sizeof v.reserved);
    v.permMethod = r.i16();
    v.stopOnTransferError = r.i16();
    v.stopOnPermError = r.i16();
    r.text(v.nameSuffix);
}

void Encode(ByteWriter& w, const ToolRecord& r) {
    w.text(r.name);
    w.text(r.description);
    w.text(r.menuText);
    w.text(r.commandTemplate);
    w.text(r.useFor);
    w.text(r.defaultFor);
    w.text(r.path);
    for (std::int16_t v : {r.builtIn, r.permanent, r.locked, r.newCopy, r.onMenu, r.reserved, r.left, r.top, r.width,
                           r.height, r.showState})
        w.i16(v);
}

void Decode(ByteReader& r, ToolRecord& v) {
    r.text(v.name);
    r.text(v.description);
    r.text(v.menuText);
    r.text(v.commandTemplate);
    r.text(v.useFor);
    r.text(v.defaultFor);
    r.text(v.path);
    // Pointers, because a list of the values would fill copies and leave v unchanged. The order
    // has to match the list in Encode.
    for (std::int16_t* f : {&v.builtIn, &v.permanent, &v.locked, &v.newCopy, &v.onMenu, &v.reserved, &v.left, &v.top,
                            &v.width, &v.height, &v.showState})
        *f = r.i16();
}

void Encode(ByteWriter& w, const SoundEvent& r) {
    w.text(r.name);
    w.text(r.file);
}

void Decode(ByteReader& r, SoundEvent& v) {
    r.text(v.name);
    r.text(v.file);
}

void Encode(ByteWriter& w, const ListFontSpec& r) {
    w.i16(r.height);
    w.i16(r.weight);
    w.text(r.face);
}

void Decode(ByteReader& r, ListFontSpec& v) {
    v.height = r.i16();
    v.weight = r.i16();
    r.text(v.face);
}

}  // namespace sl
