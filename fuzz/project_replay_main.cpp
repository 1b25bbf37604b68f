// Without libFuzzer, a fuzz target of the project side is a plain program:
// it feeds each file it is given to the target whole, cut short at many
// points, and with single bytes changed, so that a ctest run replays damaged
// versions of every fixture. A directory stands for the files in it (the
// kept failing inputs); the input that makes the target fail is named.
#include "replay_failure.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::uint32_t seed = 12345;
std::uint32_t next() { return seed = seed * 1103515245u + 12345u; }

bool replay(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    {
        sl::fuzz::ReplayingInput current(file);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    for (int cut = 0; cut < 48 && !bytes.empty(); ++cut) {
        const std::size_t length = bytes.size() * static_cast<std::size_t>(cut) / 48;
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(length));
        sl::fuzz::ReplayingInput current(file, "its first " + std::to_string(length) + " bytes");
        LLVMFuzzerTestOneInput(part.data(), part.size());
    }
    for (int flip = 0; flip < 160 && !bytes.empty(); ++flip) {
        std::vector<std::uint8_t> changed = bytes;
        // Most changes land in the first kilobyte, where the headers are.
        std::size_t at = (flip % 2 ? next() % bytes.size() : next() % std::min<std::size_t>(bytes.size(), 1024));
        changed[at] = static_cast<std::uint8_t>(next() >> 16);
        sl::fuzz::ReplayingInput current(file, "byte " + std::to_string(at) + " set to " + std::to_string(changed[at]));
        LLVMFuzzerTestOneInput(changed.data(), changed.size());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    sl::fuzz::NameFailingInputs();
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::string> files;
        if (std::filesystem::is_directory(argv[i])) {
            for (const auto& e : std::filesystem::directory_iterator(argv[i]))
                if (e.is_regular_file()) files.push_back(e.path().string());
            std::sort(files.begin(), files.end());
        } else {
            files.emplace_back(argv[i]);
        }
        for (const std::string& file : files) {
            if (!replay(file)) return 2;
            ++replayed;
        }
    }
    std::printf("replayed %d file(s)\n", replayed);
    return 0;
}
