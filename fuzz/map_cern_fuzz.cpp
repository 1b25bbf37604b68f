// Fuzz target: the CERN map reader, and the writer on what it read.
#include "fuzz_input.h"
#include "mapfile/cern_format.h"
#include "mapfile/detect_map_type.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = sl::fuzz::WriteInput("in.map", data, size);
    (void)sl::DetectMapTypeOfFile(path);
    sl::MapRecord record;
    std::vector<sl::CMapShape> shapes;
    (void)sl::ReadCern(path, record, shapes);
    // A shape the reader keeps has two or more points, a link of 1 to kMapFieldLimit bytes and an
    // empty description.
    for (const sl::CMapShape& s : shapes)
        if (s.points.size() < 2 || s.url.empty() || s.url.size() > sl::kMapFieldLimit || !s.description.empty())
            std::abort();
    std::string out = sl::fuzz::WorkDirectory() + "out.map";
    // The writer must succeed whatever the first read returned, even when it left no shapes.
    if (!sl::WriteCern(out, record, shapes)) std::abort();
    sl::MapRecord again;
    // The second read only has to get through the writer's output; its shapes are not compared
    // with the first ones.
    std::vector<sl::CMapShape> back;
    (void)sl::ReadCern(out, again, back);
    return 0;
}
