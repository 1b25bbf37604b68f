/*
 * Converts an exchange record to its fixed 666-byte image and back, and moves that image to and
 * from a file. Encoding and decoding must visit the fields in the same order and widths, since the
 * bytes carry no tags.
 */
#include "base/exchange_record.h"

#include "base/atomic_file.h"
#include "base/bfile.h"

namespace sl {

std::vector<std::uint8_t> EncodeExchange(const ExchangeRecord& r) {
    std::vector<std::uint8_t> out;
    out.reserve(ExchangeRecord::kSize);
    ByteWriter w(out);
    w.u32(r.ownerWindow);
    w.text(r.search.find);
    w.text(r.search.replace);
    w.i16(r.search.caseSensitive);
    w.i16(r.search.unused);
    w.i16(r.search.replaceWanted);
    w.i32(r.position);
    w.text(r.path);
    w.text(r.secondPath);
    return out;
}

bool DecodeExchange(const std::vector<std::uint8_t>& bytes, ExchangeRecord& record) {
    if (bytes.size() < ExchangeRecord::kSize) return false;
    // The reader is limited to the record's size, so bytes beyond it are ignored.
    ByteReader r(bytes.data(), ExchangeRecord::kSize);
    // Fields go into a local first, so a failed decode leaves the caller's record as it was.
    ExchangeRecord v;
    v.ownerWindow = r.u32();
    r.text(v.search.find);
    r.text(v.search.replace);
    v.search.caseSensitive = r.i16();
    v.search.unused = r.i16();
    v.search.replaceWanted = r.i16();
    v.position = r.i32();
    r.text(v.path);
    r.text(v.secondPath);
    if (r.failed()) return false;
    record = v;
    return true;
}

bool ReadExchangeFile(const std::string& path, ExchangeRecord& record) {
    BFile f(path, O_RDONLY);
    if (!f.isOpen()) return false;
    std::vector<std::uint8_t> bytes(ExchangeRecord::kSize);
    // A short read fails, while a longer file passes because only its first 666 bytes are
    // requested.
    if (f.read(bytes.data(), bytes.size()) != static_cast<long>(bytes.size())) return false;
    return DecodeExchange(bytes, record);
}

bool WriteExchangeFile(const std::string& path, const ExchangeRecord& record) {
    std::vector<std::uint8_t> bytes = EncodeExchange(record);
    return WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()), 0600);
}

}  // namespace sl
