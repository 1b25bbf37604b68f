// Fuzz target: reading "korbinet.tag" and looking names up in what was read.
#include "base/bfile.h"
#include "fuzz_input.h"
#include "html/tag_table.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sl::fuzz::WriteInput("korbinet.tag", data, size);
    sl::CHtmlTagList list(sl::fuzz::WorkDirectory());
    for (const char* name : {"HTML", "<img", "!", "", "#include", "vTEXT", "zz", "\xff"}) {
        // A found kind names a row of the table.
        std::int16_t kind = list.FindTag(name);
        if (kind != 0 && list.TagName(kind) == "<unrecognized>") std::abort();
    }
    for (const sl::TagRow& row : list.rows()) (void)list.FindTag(row.name.c_str());
    if (list.rows().size() > sl::CHtmlTagList::kMaxRows || sl::BOpenCount() != 0) std::abort();
    return 0;
}
