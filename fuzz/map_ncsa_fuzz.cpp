// Fuzz target: the NCSA map reader, and the writer on what it read.
#include "fuzz_input.h"
#include "mapfile/detect_map_type.h"
#include "mapfile/ncsa_format.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = sl::fuzz::WriteInput("in.map", data, size);
    (void)sl::DetectMapTypeOfFile(path);
    sl::MapRecord record;
    std::vector<sl::CMapShape> shapes;
    (void)sl::ReadNcsa(path, record, shapes);
    for (const sl::CMapShape& s : shapes) {
        // The reader keeps only shapes with two points and fields that fit.
        if (s.points.size() < 2 || s.url.empty() || s.url.size() > sl::kMapFieldLimit ||
            s.description.size() > sl::kMapFieldLimit)
            std::abort();
    }
    std::string out = sl::fuzz::WorkDirectory() + "out.map";
    if (!sl::WriteNcsa(out, record, shapes)) std::abort();
    sl::MapRecord again;
    std::vector<sl::CMapShape> back;
    (void)sl::ReadNcsa(out, again, back);
    return 0;
}
