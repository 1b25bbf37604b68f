// Host output through the terminal: any bytes, fed in pieces whose size the
// first byte picks, must leave the cursor on the screen.
#include "net/term_screen.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 65536) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    sl::CTermScreen screen;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    for (std::size_t at = 0; at < size - 1; at += piece) {
        std::size_t n = size - 1 - at < piece ? size - 1 - at : piece;
        screen.Feed(bytes + at, n);
        if (screen.cursorRow() < 0 || screen.cursorRow() >= sl::CTermScreen::kRows || screen.cursorColumn() < 0 ||
            screen.cursorColumn() >= sl::CTermScreen::kColumns)
            std::abort();
    }
    return 0;
}
