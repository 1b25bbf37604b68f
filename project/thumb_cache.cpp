/*
 * Reads and writes the thumbnail cache file: a header, then the picture blocks, then an index of
 * fixed-size records that the header points to. Readers check every offset and size against the
 * file before they use it. ThumbCacheWriter opens the file at the first Append, puts new blocks
 * where the old index began and holds all records in memory until Finish writes the index behind
 * the last block and then the header. The index runs newest first, and look-ups depend on that
 * order.
 */
#include "project/thumb_cache.h"

#include "base/paths.h"

#include <unistd.h>

namespace sl {

void Encode(ByteWriter& w, const ThumbCacheHeader& h) {
    w.i16(h.version);
    w.u16(h.count);
    w.i32(h.indexOffset);
}

// Field order and widths are the file format and must stay in step with Decode below: the path,
// then 30 bytes of numbers.
void Encode(ByteWriter& w, const ThumbRecord& r) {
    w.text(r.path);
    w.i32(r.blockOffset);
    w.i32(r.sizeValue);
    w.i32(r.width);
    w.i32(r.height);
    w.i32(r.colours);
    w.i16(r.boxWidth);
    w.i16(r.boxHeight);
    w.i32(r.fileTime);
    w.i16(r.tail);
}

void Decode(ByteReader& r, ThumbRecord& v) {
    r.text(v.path);
    v.blockOffset = r.i32();
    v.sizeValue = r.i32();
    v.width = r.i32();
    v.height = r.i32();
    v.colours = r.i32();
    v.boxWidth = r.i16();
    v.boxHeight = r.i16();
    v.fileTime = r.i32();
    v.tail = r.i16();
}

std::string ThumbCachePathFor(const std::string& imagePath) { return DirectoryPart(imagePath) + kThumbCacheName; }

namespace {

// Seeking to the end yields the file size, which callers need for their range checks. A file too
// short for a header fails just like one with another version.
bool readHeader(BFile& file, ThumbCacheHeader& h, long& fileSize) {
    std::uint8_t b[kThumbHeaderSize];
    fileSize = file.seek(0, 2);
    if (fileSize < 0 || file.seek(0, 0) != 0) return false;
    if (file.read(b, sizeof b) != static_cast<long>(sizeof b)) return false;
    ByteReader r(b, sizeof b);
    h.version = r.i16();
    h.count = r.u16();
    h.indexOffset = r.i32();
    return h.version == kThumbCacheVersion;
}

}  // namespace

ThumbCacheState ReadThumbIndex(BFile& file, ThumbCacheHeader& header, std::vector<ThumbRecord>& records) {
    records.clear();
    if (!file.isOpen()) return ThumbCacheState::Missing;
    long size = 0;
    if (!readHeader(file, header, size)) return ThumbCacheState::Foreign;
    // Computed in 64 bits, so that a damaged offset near the 32-bit limit cannot wrap around and
    // pass the test. The test also comes before the allocation, which therefore never exceeds the
    // size of the file.
    const long long indexEnd =
        static_cast<long long>(header.indexOffset) + static_cast<long long>(header.count) * kThumbRecordSize;
    if (header.indexOffset < static_cast<long>(kThumbHeaderSize) || indexEnd > size) return ThumbCacheState::Damaged;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(header.count) * kThumbRecordSize);
    if (file.seek(header.indexOffset, 0) != header.indexOffset) return ThumbCacheState::Damaged;
    if (!bytes.empty() && file.read(bytes.data(), bytes.size()) != static_cast<long>(bytes.size()))
        return ThumbCacheState::Damaged;
    ByteReader r(bytes);
    records.resize(header.count);
    for (ThumbRecord& rec : records) {
        Decode(r, rec);
        // Only the two headers of each block are checked here; ReadThumbBlock checks the palette
        // and pixels once it knows their size. One bad record rejects the whole index, so callers
        // never get a partial list.
        const long long blockEnd = static_cast<long long>(rec.blockOffset) + kThumbBlockHeaderSize + DibHeader::kSize;
        if (rec.blockOffset < static_cast<long>(kThumbHeaderSize) || blockEnd > header.indexOffset) {
            records.clear();
            return ThumbCacheState::Damaged;
        }
    }
    return ThumbCacheState::Valid;
}

bool ThumbCacheHeaderValid(const std::string& cachePath) {
    BFile f(cachePath, O_RDONLY);
    ThumbCacheHeader h;
    long size = 0;
    return f.isOpen() && readHeader(f, h, size);
}

// Reads the block at `offset`, no byte of which may lie at or beyond `limit`. Without pixels the
// caller gets the measurements and a palette of the right length whose colours are not filled in.
// After a failed read `out` may be partly filled and must not be used.
bool ReadThumbBlock(BFile& file, long offset, long limit, bool withPixels, ThumbBlock& out) {
    std::uint8_t head[kThumbBlockHeaderSize + DibHeader::kSize];
    if (offset < 0 || offset + static_cast<long>(sizeof head) > limit) return false;
    if (file.seek(offset, 0) != offset || file.read(head, sizeof head) != static_cast<long>(sizeof head)) return false;
    if (head[0] != 'B' || head[1] != 'M') return false;
    ByteReader r(head, sizeof head);
    r.skip(8);
    out.interlaced = r.i16() != 0;
    const std::uint32_t bitsOffset = r.u32();
    DibHeader h = DibHeader::Decode(head + kThumbBlockHeaderSize);
    const int bc = h.bitCount;
    // Only palette bitmaps pass. A height of zero or less is refused, which shuts out bitmaps
    // stored top-down, and the upper limits keep the size computed below within reason.
    if (h.size != 40 || (bc != 1 && bc != 4 && bc != 8) || h.width <= 0 || h.height <= 0 || h.width > 32767 ||
        h.height > 32767)
        return false;
    const std::size_t colours = std::size_t(1) << bc;
    const std::size_t bitsSize = Dib::Stride(h.width, bc) * static_cast<std::size_t>(h.height);
    // The stored sizes must agree with the computed ones. With 256 colours the pixels start at 14
    // + 40 + 256 * 4 = 1078, counted from the start of the block.
    if (h.sizeImage != bitsSize || bitsOffset != kThumbBlockHeaderSize + DibHeader::kSize + colours * 4) return false;
    if (static_cast<long long>(offset) + static_cast<long long>(bitsOffset) + static_cast<long long>(bitsSize) > limit)
        return false;
    out.dib = Dib{};
    out.dib.header = h;
    out.dib.header.sizeImage = 0;  // the copy in memory does not claim pixels it may not have
    out.dib.colours.assign(colours, Rgb{});
    if (!withPixels) return true;
    std::vector<std::uint8_t> table(colours * 4);
    if (file.read(table.data(), table.size()) != static_cast<long>(table.size())) return false;
    // The file holds blue, green, red and a filler byte: 10, 20, 30, 0 becomes red 30, green 20,
    // blue 10.
    for (std::size_t i = 0; i < colours; ++i) out.dib.colours[i] = {table[i * 4 + 2], table[i * 4 + 1], table[i * 4]};
    out.dib.bits.resize(bitsSize);
    if (file.seek(offset + static_cast<long>(bitsOffset), 0) != offset + static_cast<long>(bitsOffset)) return false;
    for (std::size_t done = 0; done < bitsSize;) {
        std::size_t piece = std::min(kThumbPiece, bitsSize - done);
        if (file.read(out.dib.bits.data() + done, piece) != static_cast<long>(piece)) return false;
        done += piece;
    }
    // Set only now that every pixel has been read.
    out.dib.header.sizeImage = static_cast<std::uint32_t>(bitsSize);
    return true;
}

// The counterpart of ReadThumbBlock, which accepts the result only if the palette has 2 to the
// power of the bit count entries and the pixels fill exactly stride times height. The pixel offset
// counts from the start of the block, so a block can be written anywhere in the file.
std::vector<std::uint8_t> EncodeThumbBlock(const Dib& dib, bool interlaced) {
    std::vector<std::uint8_t> out;
    const std::size_t colours = dib.colours.size();
    out.reserve(kThumbBlockHeaderSize + DibHeader::kSize + colours * 4 + dib.bits.size());
    ByteWriter w(out);
    w.u8('B');
    w.u8('M');
    w.i32(14);
    w.i16(0);
    w.i16(interlaced ? 1 : 0);
    w.u32(static_cast<std::uint32_t>(kThumbBlockHeaderSize + DibHeader::kSize + colours * 4));
    DibHeader h = dib.header;
    h.sizeImage = static_cast<std::uint32_t>(dib.bits.size());
    h.Encode(out);
    for (const Rgb& c : dib.colours) {
        w.u8(c.b);
        w.u8(c.g);
        w.u8(c.r);
        w.u8(0);
    }
    w.raw(dib.bits.data(), dib.bits.size());
    return out;
}

ThumbCacheWriter::ThumbCacheWriter(std::string cachePath) : path_(std::move(cachePath)) {}

// Records still waiting are written here; a caller who needs to know whether that worked must call
// Finish itself.
ThumbCacheWriter::~ThumbCacheWriter() { Finish(); }

bool ThumbCacheWriter::Open() {
    if (opened_) return !failed_;
    opened_ = true;
    // A cache that cannot be opened reads as missing and is made anew.
    if (!file_.open(path_, O_RDWR) || ReadThumbIndex(file_, header_, old_) != ThumbCacheState::Valid) {
        // Missing, foreign or damaged: start an empty cache in its place.
        file_.close();
        old_.clear();
        if (!file_.open(path_, O_RDWR | O_CREAT | O_TRUNC, 0644)) {
            failed_ = true;
            return false;
        }
        header_ = ThumbCacheHeader{};
        std::vector<std::uint8_t> empty;
        ByteWriter w(empty);
        Encode(w, header_);
        w.zeros(kThumbRecordSize);
        if (!file_.writeAll(empty.data(), empty.size())) {
            failed_ = true;
            return false;
        }
    }
    // New blocks overwrite the old index. From the first Append on, the old records exist only in
    // old_ until Finish writes them back.
    end_ = header_.indexOffset;
    return true;
}

bool ThumbCacheWriter::Append(ThumbRecord& record, const std::vector<std::uint8_t>& block) {
    // The second test matters after a failed Finish: opened_ is false then, so Open may succeed
    // again while failed_ is still set.
    if (!Open() || failed_) return false;
    const std::size_t total = old_.size() + added_.size() + 1;
    const long long newEnd = static_cast<long long>(end_) + static_cast<long long>(block.size());
    // The count is stored in 16 bits and offsets in signed 32 bits, with the coming index included
    // in the sum. With 65535 records already there, one more is refused. This refusal does not set
    // failed_, so the thumbnails appended earlier are still written by Finish.
    if (total > 65535 || newEnd + static_cast<long long>(total * kThumbRecordSize) > 0x7fffffffLL) return false;
    if (file_.seek(end_, 0) != end_) {
        failed_ = true;
        return false;
    }
    for (std::size_t done = 0; done < block.size();) {
        std::size_t piece = std::min(kThumbPiece, block.size() - done);
        if (!file_.writeAll(block.data() + done, piece)) {
            failed_ = true;
            return false;
        }
        done += piece;
    }
    // The record joins the list only after its whole block was written; the caller's record
    // receives the offset as well.
    record.blockOffset = static_cast<std::int32_t>(end_);
    end_ = static_cast<long>(newEnd);
    added_.push_back(record);
    return true;
}

bool ThumbCacheWriter::Finish() {
    if (!opened_ || failed_ || added_.empty()) {
        file_.close();
        return !failed_;
    }
    std::vector<std::uint8_t> index;
    index.reserve((added_.size() + old_.size()) * kThumbRecordSize);
    ByteWriter w(index);
    // Newest first: with A in the old index and B, then C added, the file lists C, B, A.
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) Encode(w, *it);
    for (const ThumbRecord& r : old_) Encode(w, r);
    header_.count = static_cast<std::uint16_t>(added_.size() + old_.size());
    header_.indexOffset = static_cast<std::int32_t>(end_);
    std::vector<std::uint8_t> head;
    ByteWriter hw(head);
    Encode(hw, header_);
    // The header goes last, so it never points to an index that has not been written yet.
    bool ok = file_.seek(end_, 0) == end_ && file_.writeAll(index.data(), index.size()) && file_.seek(0, 0) == 0 &&
        file_.writeAll(head.data(), head.size());
    for (ThumbRecord& r : added_) old_.insert(old_.begin(), r);
    added_.clear();
    file_.close();
    // A later Append opens the file afresh and reads the index just written, and the Finish in the
    // destructor finds nothing left to do.
    opened_ = false;
    failed_ = !ok;
    return ok;
}

}  // namespace sl
