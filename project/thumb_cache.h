// The thumbnail cache "korbinet.thm", one per directory: an 8-byte header,
// the thumbnail blocks (each a bitmap file image), then the index of
// 291-byte records, newest first. It is only a cache: it grows in place,
// and a damaged one is detected and replaced.
#pragma once

#include "base/bfile.h"
#include "base/bytes.h"
#include "platform/imaging.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sl {

inline constexpr const char* kThumbCacheName = "korbinet.thm";
constexpr std::int16_t kThumbCacheVersion = 7;
constexpr std::size_t kThumbHeaderSize = 8;
constexpr std::size_t kThumbRecordSize = 291;
constexpr std::size_t kThumbBlockHeaderSize = 14;
constexpr std::size_t kThumbPiece = 32767;  // pixel data moves in pieces of at most this

struct ThumbCacheHeader {
    std::int16_t version = kThumbCacheVersion;
    std::uint16_t count = 0;
    std::int32_t indexOffset = static_cast<std::int32_t>(kThumbHeaderSize);
};

struct ThumbRecord {
    FixedText<261> path;
    std::int32_t blockOffset = 0;
    std::int32_t sizeValue = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t colours = 0;
    std::int16_t boxWidth = 0;
    std::int16_t boxHeight = 0;
    std::int32_t fileTime = 0;
    std::int16_t tail = 0;  // a record with another value never matches
    bool operator==(const ThumbRecord&) const = default;
};

void Encode(ByteWriter& w, const ThumbCacheHeader& h);
void Encode(ByteWriter& w, const ThumbRecord& r);
void Decode(ByteReader& r, ThumbRecord& v);

// The cache file of an image's directory.
[[nodiscard]] std::string ThumbCachePathFor(const std::string& imagePath);

enum class ThumbCacheState {
    Missing,
    Foreign,
    Damaged,
    Valid
};

// Reads and checks the header and the whole index of an open cache: version
// 7, the index inside the file, every block offset between the header and
// the index. The records are filled only for a valid cache.
[[nodiscard]] ThumbCacheState ReadThumbIndex(BFile& file, ThumbCacheHeader& header, std::vector<ThumbRecord>& records);
// Opens the cache read-only and checks just its header.
[[nodiscard]] bool ThumbCacheHeaderValid(const std::string& cachePath);

// A thumbnail read back from a block.
struct ThumbBlock {
    bool interlaced = false;
    Dib dib;  // header and colour table; bits only when asked for
};
// Reads the block at `offset`; `limit` is where the blocks end (the index
// offset). False for anything that is not a whole, sane block.
[[nodiscard]] bool ReadThumbBlock(BFile& file, long offset, long limit, bool withPixels, ThumbBlock& out);
// The bytes of a block for a scaled picture.
[[nodiscard]] std::vector<std::uint8_t> EncodeThumbBlock(const Dib& dib, bool interlaced);

// Appends thumbnails to one directory's cache. Each Append writes its block
// where the index was; Finish writes the new records, newest first, then the
// old ones, and the header, once. The bytes are the same as those of the
// same thumbnails appended one writer at a time.
class ThumbCacheWriter {
public:
    explicit ThumbCacheWriter(std::string cachePath);
    ~ThumbCacheWriter();  // finishes
    ThumbCacheWriter(const ThumbCacheWriter&) = delete;
    ThumbCacheWriter& operator=(const ThumbCacheWriter&) = delete;

    // Opens the cache, or creates an empty one when it is missing, foreign
    // or damaged; reads the old index. False when the file cannot be made.
    [[nodiscard]] bool Open();
    // `record.blockOffset` is filled in.
    [[nodiscard]] bool Append(ThumbRecord& record, const std::vector<std::uint8_t>& block);
    bool Finish();
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
    BFile file_;
    bool opened_ = false;
    bool failed_ = false;
    ThumbCacheHeader header_;
    std::vector<ThumbRecord> old_;
    std::vector<ThumbRecord> added_;  // oldest first
    long end_ = 0;  // where the next block goes
};

}  // namespace sl
