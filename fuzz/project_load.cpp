// Fuzz target: the project-file loader, from the bytes to a model whose
// indexes are rebuilt and walked.
#include "app/cconfig.h"
#include "base/headless_ui.h"
#include "project/cdoc.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace sl;

namespace {
struct World {
    std::string dir;
    std::FILE* quiet = std::fopen("/dev/null", "w");
    HeadlessUi ui{HeadlessAnswers::No, quiet};
    std::unique_ptr<CConfig> config;
    // mkdtemp fills in the XXXXXX inside `base` itself, so the string must be writable; `config`
    // waits for the directory name it yields.
    World() {
        std::string base = std::filesystem::temp_directory_path().string() + "/siteloom-fuzz-XXXXXX";
        dir = std::string(::mkdtemp(base.data())) + "/";
        config = std::make_unique<CConfig>(dir);
    }
    // The configuration saves itself when destroyed, so it must go while its directory still
    // exists; as a plain member it would outlive this body.
    ~World() {
        config.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    // The parser first gets the bytes straight from memory; Load below meets the same bytes
    // through a file.
    ProjectImage image;
    (void)ParseProjectBytes(data, size, image);
    const std::string path = world.dir + "f.prj";
    {
        // Truncation drops the tail of a longer earlier input, and the block's end flushes the
        // file before Load opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CDoc doc(*world.config, world.ui);
    doc.Create();
    if (doc.Load(path)) {
        for (int p = 0; p < doc.OrderLength(); ++p) {
            const CDocEntry* e = doc.EntryAt(p);
            if (!e) std::abort();
            (void)doc.Contains(e->target, e->kind, e->path());
        }
        // Changes the loaded order at its front, then inserts into what remains, which may be
        // nothing.
        if (doc.OrderLength() > 0) {
            doc.RemoveWithChildren(0);
            CDocEntry e;
            (void)e.SetPath("/x");
            (void)doc.Insert(-1, e);
        }
    }
    return 0;
}
