// Without libFuzzer, a fuzz target of the project side is a plain program:
// it feeds each file it is given to the target whole, cut short at many
// points, and with single bytes changed, so that a ctest run replays damaged
// versions of every fixture.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        for (int cut = 0; cut < 48 && !bytes.empty(); ++cut) {
            std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() * static_cast<std::size_t>(cut) / 48));
            LLVMFuzzerTestOneInput(part.data(), part.size());
        }
        for (int flip = 0; flip < 160 && !bytes.empty(); ++flip) {
            std::vector<std::uint8_t> changed = bytes;
            // Most changes land in the first kilobyte, where the headers are.
            std::size_t at = (flip % 2 ? next() % bytes.size() : next() % std::min<std::size_t>(bytes.size(), 1024));
            changed[at] = static_cast<std::uint8_t>(next() >> 16);
            LLVMFuzzerTestOneInput(changed.data(), changed.size());
        }
    }
    std::printf("replayed %d file(s)\n", argc - 1);
    return 0;
}
