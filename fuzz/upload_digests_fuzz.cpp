// The reader of the upload's content digests: any bytes give a set of
// digests, at most one a line, and the same bytes read twice give the same.
#include "publish/upload_digests.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1 << 20)) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    sl::UploadDigests digests;
    digests.Parse(bytes);
    const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    if (digests.size() > lines) std::abort();
    sl::UploadDigests again;
    again.Parse(bytes);
    again.Parse(bytes);
    if (again.size() != digests.size()) std::abort();
    return 0;
}
