// The project file (".prj"): a 4454-byte header, T target records, the
// order list of L 16-bit entry indices and E entry records.
#pragma once

#include "base/bytes.h"
#include "project/cdoc_entry.h"
#include "project/target.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sl {

constexpr std::int16_t kProjectFormat = 39;
constexpr std::size_t kProjectHeaderSize = 4454;
constexpr int kMapUrls = 12;
// The counts are 16-bit fields; they are read as unsigned, so a table holds
// at most 65535 rows.
constexpr std::size_t kMaxTableRows = 65535;

enum CopyPolicy : std::int16_t {
    kCopyAsk = 0,
    kCopyAlways = 1,
    kCopyNever = 2
};

struct ProjectHeader {
    std::int16_t format = kProjectFormat;
    FixedText<261> name;
    std::uint16_t targetCount = 0, orderLength = 0, entryCount = 0;
    std::array<FixedText<261>, kMapUrls> mapUrls;
    std::uint32_t creationTime = 0;
    std::int32_t lastSaveTime = 0;
    std::uint32_t lastUploadTime = 0;  // 0: never
    std::int32_t totalTimeInUse = 0;  // seconds
    std::int32_t stretchStart = 0;  // start of the current stretch of use
    std::int16_t copyPolicy = kCopyAsk;
    FixedText<261> sitePageFile;
    FixedText<256> sitePageFontFace;
    FixedText<256> sitePageFontSize;
    FixedText<254> sitePageFontColour;
    bool operator==(const ProjectHeader&) const = default;
};

void Encode(ByteWriter& w, const ProjectHeader& h);
// Returns false when a text field as stored has no NUL within its width.
[[nodiscard]] bool Decode(ByteReader& r, ProjectHeader& h);

// The whole file in memory.
struct ProjectImage {
    ProjectHeader header;
    std::vector<Target> targets;
    std::vector<std::uint16_t> order;
    std::vector<CDocEntry> entries;
};

enum class ProjectReadError {
    None,
    CannotOpen,  // "Unable to open file"
    ShortHeader,  // "Unable to read file" with the path
    BadFormat,  // format number is not 39: "is not a valid"
    ShortTables,  // the file ends inside the tables: "Unable to read file"
    ShortEntries,  // the file ends inside the entry records (path shown empty)
    Damaged,  // the contents contradict the counts: "is not a valid"
};

// Reads and checks a project file: every order index below E, every listed
// entry's level, kind and target in range, text fields terminated, and the
// file's length equal to what the counts give. Nothing in `out` is used
// unless the result is None.
[[nodiscard]] ProjectReadError ReadProjectFile(const std::string& path, ProjectImage& out);
// The same checks on bytes in memory (the fuzz targets use it).
[[nodiscard]] ProjectReadError ParseProjectBytes(const std::uint8_t* data, std::size_t size, ProjectImage& out);
// Writes the image field by field; the counts come from the tables.
void EncodeProject(ByteWriter& w, const ProjectImage& image);

}  // namespace sl
