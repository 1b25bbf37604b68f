/*
 * Converts a request to and from its fixed record: two 65-byte texts and three 16-bit numbers, 136
 * bytes. Both directions must keep the same field order.
 */
#include "html/replace_request.h"

namespace sl {

std::vector<std::uint8_t> EncodeReplaceRequest(const ReplaceRequest& r) {
    std::vector<std::uint8_t> out;
    out.reserve(kReplaceRequestSize);
    ByteWriter w(out);
    w.text(r.find);
    w.text(r.replace);
    w.i16(r.caseSensitive);
    w.i16(r.unused);
    w.i16(r.replaceWanted);
    return out;
}

bool DecodeReplaceRequest(const std::uint8_t* data, std::size_t size, ReplaceRequest& r) {
    // A short record is refused before r is touched.
    if (size < kReplaceRequestSize) return false;
    ByteReader in(data, size);
    in.text(r.find);
    in.text(r.replace);
    r.caseSensitive = in.i16();
    r.unused = in.i16();
    r.replaceWanted = in.i16();
    return !in.failed();
}

}  // namespace sl
