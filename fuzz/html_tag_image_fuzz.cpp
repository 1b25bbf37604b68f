// Fuzz target: loading a tag object from a stored image. The first byte
// chooses the tag class; the rest is the image. Writing what was loaded and
// loading that again must give the same image. The same bytes read as a
// packed image must give the same references whether read in place or
// loaded first.
#include "base/bfile.h"
#include "fuzz_input.h"
#include "html/ctag.h"

#include <cstdlib>

namespace {

const std::int16_t kClassKinds[] = {1,   9,   17,  25,  29,  60,  62,  80,  85,  98,  116, 142, 144, 148, 152,
                                    165, 166, 167, 169, 174, 177, 180, 182, 184, 188, 192, 194, 222, 226};

std::vector<std::uint8_t> loadAndWrite(std::int16_t kind, const std::string& path) {
    sl::BFile f(path, O_RDONLY);
    std::unique_ptr<sl::CTag> tag = sl::LoadTag(kind, f.handle());
    std::vector<std::uint8_t> image;
    if (!tag) std::abort();
    for (int s = 0; s < sl::CTag::kSlots; ++s) (void)tag->ParamValue(s);
    (void)tag->TagReferences();
    tag->AppendImage(image);
    return image;
}

std::vector<std::string> loadedReferences(std::int16_t kind, const std::uint8_t* data, std::size_t size, bool& ok) {
    std::vector<std::string> out;
    std::unique_ptr<sl::CTag> tag = sl::MakeTag(kind);
    ok = tag->LoadPacked(data, size);
    std::unique_ptr<sl::CRefList> refs = ok ? tag->TagReferences() : nullptr;
    if (refs)
        for (const sl::CRef& r : *refs) out.push_back(r.description + "=" + r.value);
    return out;
}

std::vector<std::string> foundReferences(std::int16_t kind, const std::uint8_t* data, std::size_t size, bool& ok) {
    std::vector<std::string> out;
    std::unique_ptr<sl::CTag> tag = sl::MakeTag(kind);
    std::array<sl::CTag::PackedRef, sl::CTag::kSlots> found;
    int count = tag->PackedReferences(data, size, found);
    ok = count >= 0;
    for (int i = 0; i < count; ++i)
        out.push_back(std::string(found[static_cast<std::size_t>(i)].name) + "=" +
                      std::string(found[static_cast<std::size_t>(i)].value));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::int16_t kind = kClassKinds[data[0] % (sizeof kClassKinds / sizeof kClassKinds[0])];
    std::string path = sl::fuzz::WriteInput("image", data + 1, size - 1);
    std::vector<std::uint8_t> first = loadAndWrite(kind, path);
    path = sl::fuzz::WriteInput("image2", first.data(), first.size());
    if (loadAndWrite(kind, path) != first) std::abort();

    bool loaded = false, found = false;
    std::vector<std::string> want = loadedReferences(kind, data + 1, size - 1, loaded);
    if (foundReferences(kind, data + 1, size - 1, found) != want || found != loaded) std::abort();
    return 0;
}
