// Fuzz target: the HTML document reader and every way of walking its result.
#include "fuzz_input.h"
#include "html/chtmldoc.h"
#include "html/tokenizer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = sl::fuzz::WriteInput("page.htm", data, size);
    sl::CHtmlDoc doc(path);
    std::int32_t count = doc.ElementCount();
    for (std::int32_t i = 0; i < count; ++i) {
        std::int16_t kind = doc.ElementKind(i);
        std::unique_ptr<sl::CTag> tag = doc.LoadElement(i);
        if (tag && tag->Kind() != kind) std::abort();  // the reader stores an element's own kind
        if (tag) {
            for (int s = 0; s < sl::CTag::kSlots; ++s) (void)tag->ParamValue(s);
            (void)tag->TagReferences();
        }
        if (doc.ElementPos(i) < 0 || static_cast<std::size_t>(doc.ElementPos(i)) > size) std::abort();
    }
    std::unique_ptr<sl::CRefList> refs = doc.References();
    for (const sl::CRef& r : *refs)
        if (r.value.empty() || r.value.size() > sl::HtmlTokenizer::kMaxToken) std::abort();
    (void)doc.Title();
    // Reading again with the anchors noted gives the same elements.
    sl::CHtmlDoc gathered(path, nullptr, nullptr, sl::AnchorScan::Gather);
    if (gathered.ElementCount() != count) std::abort();
    for (const std::string& anchor : gathered.Anchors())
        if (anchor.empty() || anchor.size() > sl::HtmlTokenizer::kMaxToken) std::abort();
    return 0;
}
