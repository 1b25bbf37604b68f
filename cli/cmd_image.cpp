// The picture commands: image, thumb.
#include "app/cconfig.h"
#include "app/registry.h"
#include "base/paths.h"
#include "cli/cli.h"
#include "cli/file_checks.h"
#include "project/cgfx.h"
#include "project/cthumb.h"

#include <cstdio>

namespace sl::cli {
namespace {

int runImage(Context&, const std::vector<std::string>& args) {
    Options o(args);
    const auto pos = o.positional();
    if (!o.complete() || pos.size() != 1) {
        Fail("image takes one FILE");
        return kExitFailure;
    }
    if (!RegularOrMissing(pos[0])) return kExitFailure;
    CGfx g(pos[0], false);
    // Catches what the path check cannot: a regular file whose content is no readable picture.
    if (!g.IsValid()) {
        Fail(pos[0] + " is not a picture this program reads (GIF, JPEG, PNG or BMP)");
        return kExitFailure;
    }
    std::printf("%s: %s, %d x %d, %d bits per pixel, %d colours, %s, %u bytes\n", pos[0].c_str(),
                ImageFormatName(g.Format()), g.Width(), g.Height(), g.BitsPerPixel(), g.Colours(),
                g.Interlaced() ? "interlaced" : "not interlaced", g.SizeValue());
    return kExitOk;
}

// Looks for the thumbnail in the cache, makes it when needed, then loads it and prints from what
// was loaded. Each step works on the same CThumb object, so their order matters.
int runThumb(Context&, const std::vector<std::string>& args) {
    Options o(args);
    // The default box is the configured thumbnail height less 8, so a height of 100 gives a box of
    // 92. --box replaces it.
    int box = App().config->values().thumbHeight - 8;
    if (!o.number("--box", 1, 1024, box)) return kExitFailure;
    const auto pos = o.positional();
    if (!o.complete() || pos.size() != 1) {
        Fail("thumb takes one FILE and --box");
        return kExitFailure;
    }
    if (!RegularOrMissing(pos[0])) return kExitFailure;
    // The cache keeps the picture's path: a whole one, whatever was typed.
    CThumb t(AbsolutePath(pos[0]));
    const char* how = "found in the cache";
    // IsStale() is asked only after Find() succeeded, since there is no entry to judge otherwise.
    // A missing thumbnail and an outdated one both lead to Make().
    if (!t.Find(box, box) || t.IsStale()) {
        if (!t.Make(box, box)) {
            Fail("no thumbnail could be made of " + pos[0]);
            return kExitFailure;
        }
        how = "made";
    }
    // Runs for a found thumbnail and for a new one, so success is reported only when the stored
    // picture can really be read.
    if (!t.Load(true)) {
        Fail("the thumbnail of " + pos[0] + " could not be read back");
        return kExitFailure;
    }
    // Two pairs of sizes are printed: Header() holds those of the thumbnail, Width() and Height()
    // those of the picture it was made from.
    std::printf("%s: thumbnail %s, %d x %d for box %d, %d colours; picture %d x %d\n", pos[0].c_str(), how,
                t.Header().width, t.Header().height, box, t.Colours(), t.Width(), t.Height());
    return kExitOk;
}

Registrar imageCommand({"image", "describe a picture file",
                        "Usage: siteloom-cli image FILE\n\nPrints the picture's format, size, bits per pixel, "
                        "colours and whether it is stored interlaced.",
                        runImage, true, AlwaysReadsOnly});
// Has no readsOnly function, unlike image, because making a thumbnail writes to the cache file.
Registrar thumbCommand({"thumb", "make or find a picture's thumbnail",
                        "Usage: siteloom-cli thumb FILE [--box N]\n\nFinds the thumbnail in the directory's "
                        "\"korbinet.thm\", or makes and adds it when it is missing or older than the picture.\n"
                        "  --box N   the side of the square box (default: the thumbnail height less 8)",
                        runThumb});

}  // namespace
}  // namespace sl::cli
