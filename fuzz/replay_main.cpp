// Feeds every file named on the command line (or found in a named
// directory) to the fuzz target once; a crash or sanitizer report fails,
// and the input that caused it is named on standard error.
#include "replay_failure.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
void feed(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sl::fuzz::ReplayingInput current(file.string());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}
}  // namespace

int main(int argc, char** argv) {
    sl::fuzz::NameFailingInputs();
    int fed = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) {
                    feed(e.path());
                    ++fed;
                }
        } else {
            feed(p);
            ++fed;
        }
    }
    std::printf("replayed %d inputs\n", fed);
    return 0;
}
