// Feeds every file named on the command line (or found in a named
// directory and its subdirectories) to the fuzz target once; a crash or
// sanitizer report fails, and the input that caused it is named on
// standard error.
#include "platform/dir_list.h"
#include "replay_failure.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void feed(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sl::fuzz::ReplayingInput current(file);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Feeds the ordinary files below the directory, sorted, so a replay always
// runs the same inputs in the same order; returns how many.
int feedDirectory(const std::string& directory) {
    int fed = 0;
    for (const sl::DirEntry& e : sl::SortedDirectoryEntries(directory)) {
        const std::string path = directory + "/" + e.name;
        if (e.type == sl::DirEntryType::Directory) {
            fed += feedDirectory(path);
        } else if (e.type == sl::DirEntryType::File) {
            feed(path);
            ++fed;
        }
    }
    return fed;
}

}  // namespace

int main(int argc, char** argv) {
    sl::fuzz::NameFailingInputs();
    int fed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        sl::DirList probe(path);
        if (probe.isOpen()) {
            fed += feedDirectory(path);
        } else {
            feed(path);
            ++fed;
        }
    }
    std::printf("replayed %d inputs\n", fed);
    return 0;
}
