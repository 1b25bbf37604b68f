// Fuzz target: the settings navigator's map reader, with clicks and moves.
#include "fuzz_input.h"
#include "mapfile/cimagemap.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = sl::fuzz::WriteInput("nav.map", data, size);
    sl::CImageMap nav(nullptr, path + ".none", path + ".none", path);
    for (const sl::CImageMap::Area& a : nav.areas()) {
        int x = a.left, y = a.top;
        // The click goes to the first area that holds the point.
        int expected = 0;
        for (const sl::CImageMap::Area& b : nav.areas())
            if (b.Holds(x, y)) {
                expected = b.command;
                break;
            }
        if (nav.Click(x, y) != expected) std::abort();
        nav.MouseMoved(x, y);
        (void)sl::CImageMap::AreaDrawRect(a);
    }
    return 0;
}
