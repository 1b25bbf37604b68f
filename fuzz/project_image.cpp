// Fuzz target: one picture decoder, chosen when the target is built
// (SITELOOM_FUZZ_FORMAT 1 BMP, 2 GIF, 3 JPEG, 4 PNG). The input is given the
// format's signature so that the bytes reach the decoder itself.
#include "platform/imaging.h"

#include <cstring>
#include <vector>

using namespace sl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::uint8_t> signatures[] = {{},
                                                           {'B', 'M'},
                                                           {'G', 'I', 'F', '8', '9', 'a'},
                                                           {0xFF, 0xD8, 0xFF},
                                                           {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}};
    SetImagePixelLimit(4u * 1000 * 1000);
    const std::vector<std::uint8_t>& sig = signatures[SITELOOM_FUZZ_FORMAT];
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() < sig.size() || std::memcmp(bytes.data(), sig.data(), sig.size()) != 0)
        bytes.insert(bytes.begin(), sig.begin(), sig.end());
    ImageInfo info;
    ReadImageInfo(bytes.data(), bytes.size(), info);
    Dib dib;
    if (DecodeImage(bytes.data(), bytes.size(), info, dib, 40)) {
        Dib small;
        if (!dib.Valid()) __builtin_trap();
        ResampleDib(dib, 7, 5, small);
    }
    return 0;
}
