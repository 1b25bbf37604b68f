// Fuzz target: the thumbnail cache reader. The bytes become a directory's
// "korbinet.thm"; looking up, reading back and adding a thumbnail must
// neither crash nor trust anything past the file's end.
#include "base/paths.h"
#include "project/cthumb.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace sl;

namespace {
// A 2 x 2 picture with a 4-colour table.
const std::uint8_t kBmp[] = {'B', 'M', 86, 0, 0, 0, 0, 0, 0,   0, 70, 0,   0, 0, 40,  0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,
                             1,   0,   8,  0, 0, 0, 0, 0, 8,   0, 0,  0,   0, 0, 0,   0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0,
                             0,   0,   0,  0, 0, 0, 0, 0, 255, 0, 0,  255, 0, 0, 255, 0, 0, 0, 0, 1, 0, 0, 2, 3, 0, 0};
struct Dir {
    std::string dir;
    Dir() {
        std::string base = std::filesystem::temp_directory_path().string() + "/siteloom-fuzz-XXXXXX";
        dir = std::string(::mkdtemp(base.data())) + "/";
        std::ofstream(dir + "p.bmp", std::ios::binary).write(reinterpret_cast<const char*>(kBmp), sizeof kBmp);
    }
    ~Dir() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Dir d;
    {
        std::ofstream out(d.dir + kThumbCacheName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string image = d.dir + "p.bmp";
    CThumb look(image);
    if (look.Find(82, 82)) (void)look.Load(true);
    CThumb other(image);
    if (other.Find(62, 62)) (void)other.Load(false);
    // Making a thumbnail replaces a damaged cache or grows a good one;
    // afterwards the new thumbnail must be there.
    if (CThumb(image).Make(40, 40)) {
        CThumb again(image);
        if (!again.Find(40, 40) || !again.Load(true)) std::abort();
    }
    return 0;
}
