/*
 * Reads an HTML file once, in the constructor, into a list of fixed-size index records (kind,
 * offset of a packed image, position in the file) and one growing run of packed tag and text
 * images. read() finds each tag and hands it to storeElement, which packs it into dataOut_ and
 * adds its record to indexOut_. Both buffers stay in memory until they reach the spill threshold;
 * from then on flush moves them to two work files. dataEnd_ counts image bytes from the start of
 * the document wherever they lie, so stored offsets hold in either case. The lookups and
 * References work on the finished list and take the memory or the file path by inMemory_.
 */
#include "html/chtmldoc.h"

#include "base/clog.h"
#include "base/file_kinds.h"
#include "base/paths.h"
#include "base/program_dir.h"
#include "base/status_win.h"
#include "html/byte_stream.h"
#include "html/tag_params.h"
#include "html/tag_table.h"
#include "html/tokenizer.h"
#include "base/work_file.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace sl {
namespace {

// After the spill, flush runs when images and records together hold this many bytes: 200000 image
// bytes and 6215 records of 10 bytes make 262150, just past 262144.
constexpr std::size_t kFlushAt = 256 * 1024;
// Beyond this the threshold would let data offsets pass their 32 bits
// before the work files take over.
constexpr std::size_t kMaxSpillThreshold = std::size_t(1) << 30;
// Shared by all documents of the process and read again after each stored tag, so a change also
// reaches a document that is being read on another thread.
std::atomic<std::size_t> g_spillThreshold{CHtmlDoc::kDefaultSpillThreshold};
constexpr const char* kNotHtml = "Not an HTML file (doesn't start with <HTML> tag)";

static_assert(sizeof(std::array<std::uint8_t, CHtmlDoc::kIndexRecordSize>) == CHtmlDoc::kIndexRecordSize,
              "index records are written as one array");

// The tag objects the reader fills and empties again, one per built-in kind
// and thread: made once instead of once per document.
std::unique_ptr<CTag>& cachedTag(std::int16_t kind) {
    // Shared by the documents read on one thread, so a cached tag is valid only until the next use
    // of its kind there. The index is not checked here; callers keep it within 0 to
    // kBuiltInTagCount - 1.
    thread_local std::array<std::unique_ptr<CTag>, kBuiltInTagCount> cache;
    return cache[static_cast<std::size_t>(kind)];
}

}  // namespace

// The whole file is read before the constructor returns. A failure is logged, not thrown; the
// document then holds whatever elements were kept, possibly none.
CHtmlDoc::CHtmlDoc(const std::string& path, CProgressBar* progress, const CHtmlTagList* tags, AnchorScan anchors)
    : tags_(tags ? *tags : CurrentTagList()), path_(path), anchorScan_(anchors) {
    read(progress);
}

// Returns the previous threshold so that a caller can put it back. A value of 0 makes a document
// spill after its first stored tag, and larger values are cut to kMaxSpillThreshold.
std::size_t CHtmlDoc::SetSpillThreshold(std::size_t bytes) {
    return g_spillThreshold.exchange(std::min(bytes, kMaxSpillThreshold));
}

// The handles are closed before their files are unlinked. The names are empty unless spill created
// the files, so a document held in memory removes nothing.
CHtmlDoc::~CHtmlDoc() {
    index_.close();
    data_.close();
    if (!indexName_.empty()) ::unlink(indexName_.c_str());
    if (!dataName_.empty()) ::unlink(dataName_.c_str());
}

void CHtmlDoc::read(CProgressBar* progress) {
    if (!source_.open(path_, O_RDONLY)) {
        Log().Report(kLogError, "File: %s %s \"%s\"", path_.c_str(), "Unable to open file", path_.c_str());
        return;
    }
    long total = 0;
    if (progress) {
        progress->SetText("Reading " + path_);
        total = static_cast<long>(FileSize(path_));
    }

    ByteStream in(source_.handle());
    HtmlTokenizer tokens(in);
    std::string token;
    bool firstTag = true;
    long tagsRead = 0;
    for (;;) {
        // Leaving the loop at any point still leads to finish(), so the elements stored before the
        // end of the file or an error are kept where possible.
        if (!findTagStart(in, firstTag)) break;
        if (!tokens.SkipWhite()) break;
        bool more = false;
        if (!tokens.Next(token, more)) break;
        std::int16_t kind = tags_.FindTag(token);
        if (firstTag) {
            // A leading comment passes this test and clears firstTag too, so what follows it is no
            // longer checked: a file starting with a comment and then <BODY> is accepted.
            if (textBeforeFirstTag_ || (kind != kTagHtml && kind != kTagComment)) {
                // An error for a file named as a page, a detail for any other;
                // the path as it is on disk, so the message window can open it.
                Log().Report(FileClassOf(path_) == kClassHtml ? kLogError : kLogDetail, "File: %s Pos: %ld %s",
                             path_.c_str(), static_cast<long>(tagPosition_), kNotHtml);
                break;
            }
            firstTag = false;
        }
        if (kind != 0) {
            if (!storeElement(kind, more, tokens)) break;
        } else {
            Log().Report(kLogWarning, "File: %s Pos: %ld %s \"%s\"", path_.c_str(), static_cast<long>(tagPosition_),
                         "Unrecognized HTML tag:", token.c_str());
            // An unrecognised tag gets no record, and neither does text directly after it, since
            // findTagStart passes over everything up to the next '<'.
            unrecognised_ = true;
            if (more && !tokens.SkipToTagEnd()) break;
        }
        if (progress && ++tagsRead % 50 == 0) progress->SetProgress(in.Offset(), total);
    }
    finish();
    if (progress) progress->SetProgress(elementCount_, elementCount_);
    source_.close();
    // An empty file and one refused as not HTML both end here without elements, and so count as
    // not read.
    readOk_ = elementCount_ > 0;
}

// On success the stream stands just after the '<' and tagPosition_ is the offset of the '<'
// itself. The one other case is text before the first tag, where tagPosition_ marks that text and
// read() reports it.
bool CHtmlDoc::findTagStart(ByteStream& in, bool firstTag) {
    if (!firstTag) {
        // After the first tag everything up to the next "<" is passed over.
        if (in.SkipUntil('<') < 0) return false;
        tagPosition_ = static_cast<std::int32_t>(in.Offset());
        in.Skip(1);
        return true;
    }
    for (;;) {
        long at = in.Offset();
        int c = in.Get();
        if (c < 0) return false;
        if (c == '<') {
            tagPosition_ = static_cast<std::int32_t>(at);
            return true;
        }
        // The range starts at 32, so a space counts as text here too. Control characters such as
        // tabs and line ends, and bytes above 126 such as a UTF-8 byte order mark, may stand
        // before the first tag.
        if (c >= 32 && c <= 126) {
            // Visible text before the first tag: the document is not HTML.
            textBeforeFirstTag_ = true;
            tagPosition_ = static_cast<std::int32_t>(at);
            return true;
        }
    }
}

// Collects text into text_ up to the next '<' or '>'. Only the first kMaxValue bytes are kept, but
// the stream still moves to the stop byte, so reading goes on at the right place after an overlong
// run.
void CHtmlDoc::readRun(ByteStream& in, bool keepControls) {
    text_.clear();
    int stop = in.ScanUntil('<', '>', [&](const char* p, std::size_t n) {
        const char* end = p + n;
        while (p < end && text_.size() < CTag::kMaxValue) {
            // Copies the stretch up to the next dropped control character.
            const char* q = p;
            if (keepControls) {
                q = end;
            } else {
                while (q < end && *q != '\t' && *q != '\r' && *q != '\n') ++q;
            }
            // Dropped characters leave no space behind: "one", a line end and "two" become
            // "onetwo". The minimum keeps the last stretch from passing kMaxValue.
            text_.append(p, std::min<std::size_t>(static_cast<std::size_t>(q - p), CTag::kMaxValue - text_.size()));
            p = q < end ? q + 1 : q;
        }
    });
    // A '<' stays in the stream because it opens the next tag; a '>' is consumed because it closes
    // this one.
    if (stop == '<') {
        tagPosition_ = static_cast<std::int32_t>(in.Offset());
    } else if (stop == '>') {
        in.Skip(1);
    }
}

// Only checks the limit and reserves nothing: the caller advances dataEnd_ itself. With dataEnd_
// at 2147483600, another 100 bytes are refused. The refusal sets writeFailed_, after which flush
// writes nothing more.
bool CHtmlDoc::reserveData(std::size_t bytes) {
    // Offsets in the index are 32 bits wide; a data file that would pass
    // that limit ends the reading instead of storing wrong offsets.
    if (dataEnd_ + static_cast<long>(bytes) > INT32_MAX) {
        Log().Report(kLogError, "File: %s %s", dataName_.c_str(), "Unable to write to file");
        writeFailed_ = true;
        return false;
    }
    return true;
}

// Lays the record out low byte first: kind in bytes 0 and 1, data offset in 2 to 5, position in 6
// to 9. An offset of 260 is stored as 04 01 00 00, and -1 as four FF bytes. The readers take the
// fields in this same order, so the layout must change in both places together.
void CHtmlDoc::appendRecord(std::int16_t kind, std::int32_t dataOffset, std::int32_t position) {
    RawRecord& raw = indexOut_.emplace_back();
    std::uint8_t* p = raw.data();
    const auto k = static_cast<std::uint16_t>(kind);
    const auto d = static_cast<std::uint32_t>(dataOffset);
    const auto q = static_cast<std::uint32_t>(position);
    p[0] = static_cast<std::uint8_t>(k & 0xff);
    p[1] = static_cast<std::uint8_t>(k >> 8);
    for (int i = 0; i < 4; ++i) {
        p[2 + i] = static_cast<std::uint8_t>((d >> (8 * i)) & 0xff);
        p[6 + i] = static_cast<std::uint8_t>((q >> (8 * i)) & 0xff);
    }
    // Pending records join elementCount_ only once flush has written them or finish has taken them
    // over.
    ++pendingRecords_;
}

// Packs the tag first, measures its image by how much dataOut_ grew, then advances dataEnd_ and
// adds the record; a text run after the tag becomes a second element the same way. Returns false
// when reading must stop, at the end of the file or after a failure.
bool CHtmlDoc::storeElement(std::int16_t kind, bool more, HtmlTokenizer& tokens) {
    ByteStream& in = tokens.stream();
    std::int32_t dataOffset = static_cast<std::int32_t>(dataEnd_);
    std::size_t before = dataOut_.size();
    bool fileEnded = false;
    if (kind == kTagComment) {
        readRun(in, true);
        CTag::AppendPackedText(dataOut_, kTagComment, text_);
    } else if (HasTagClass(kind)) {
        CTag* tag = reusableTag(kind);
        tag->ReadParameters(tokens, more);
        tag->AppendPackedImage(dataOut_);
        if (anchorScan_ == AnchorScan::Gather) gatherAnchors(*tag);
    } else {
        // Kinds without a tag class have no image. The offset -1 marks them, and LoadElement
        // returns null for them.
        dataOffset = -1;
        if (anchorScan_ == AnchorScan::Gather && more) {
            // Reads the rest of the tag as SkipToTagEnd would, noting its ID.
            fileEnded = !gatherId(tokens);
            // gatherId has already read to the end of the tag; a second skip further down would
            // run into what follows it.
            more = false;
        }
    }
    std::size_t stored = dataOut_.size() - before;
    if (stored && !reserveData(stored)) return false;
    dataEnd_ += static_cast<long>(stored);
    appendRecord(kind, dataOffset, tagPosition_);
    if (fileEnded) return false;  // the tag is kept as the plain reading keeps it
    if (dataOffset < 0 && more) tokens.SkipToTagEnd();

    if (!tokens.SkipWhite()) return false;  // the end of the file: read() flushes
    if (in.Peek() != '<') {
        // A text run follows the tag; it is recorded at the tag's position.
        std::int32_t position = tagPosition_;
        readRun(in, false);
        if (!reserveData(16 + text_.size())) return false;
        appendRecord(kTagText, static_cast<std::int32_t>(dataEnd_), position);
        before = dataOut_.size();
        CTag::AppendPackedText(dataOut_, kTagText, text_);
        dataEnd_ += static_cast<long>(dataOut_.size() - before);
        // The first text that is not empty after a title tag wins; later titles leave it alone.
        if (kind == kTagTitle && title_.empty()) title_ = text_.substr(0, kMaxTitle);
    }
    // The two limits serve different ends: before the spill the threshold decides whether to leave
    // memory at all, afterwards kFlushAt only sets how much is gathered between writes.
    const std::size_t held = dataOut_.size() + indexOut_.size() * kIndexRecordSize;
    if (spilled_) {
        if (held >= kFlushAt) return flush();
    } else if (held >= g_spillThreshold.load(std::memory_order_relaxed)) {
        return spill();
    }
    return !writeFailed_;
}

// NAME makes an anchor only on A and MAP tags, ID on every tag that gets here. A tag with both
// adds two entries, even when they are equal.
void CHtmlDoc::gatherAnchors(const CTag& tag) {
    std::string scratch;
    if (tag.Kind() == kTagA || tag.Kind() == kTagMap) {
        const std::string* name = ParamNamed(tag, "NAME", scratch);
        if (name && !name->empty()) anchors_.push_back(*name);
    }
    const std::string* id = ParamNamed(tag, "ID", scratch);
    if (id && !id->empty()) anchors_.push_back(*id);
}

bool CHtmlDoc::gatherId(HtmlTokenizer& tokens) {
    std::string token;
    for (bool more = true; more;) {
        const bool ok = tokens.Next(token, more);
        // The size test makes token[2] valid. A bare "ID" has no value and is passed over, and
        // "IDX=1" fails on its third character.
        if (token.size() > 2 && EqualsNoCase(std::string_view(token).substr(0, 2), "ID") && token[2] == '=') {
            const std::string_view id = CTag::TokenValue(token);
            if (!id.empty()) anchors_.emplace_back(id);
        }
        // Tested after the token has been looked at, so an ID read just as the file ends is still
        // noted.
        if (!ok) return false;
    }
    return true;
}

// Moves the document from memory to two work files, and counts as done only when both exist.
// Everything buffered so far is written at once from the start of each file, which is what keeps
// the offsets already in the records true.
bool CHtmlDoc::spill() {
    std::string dir = PrivateTempDirectory();
    std::string name;
    unsigned long number = 0;
    int handle = dir.empty()
        ? -1
        : CreateWorkFileFrom(dir, static_cast<unsigned long>(std::time(nullptr)), O_RDWR | O_TRUNC, name, number);
    if (handle >= 0) {
        // Recorded at once, so that the destructor removes the index file even if the data file
        // cannot be created.
        indexName_ = name;
        index_.adopt(handle);
        // The data file takes the next free number after the index file's.
        handle = CreateWorkFileFrom(dir, number + 1, O_RDWR | O_TRUNC, name, number);
        if (handle >= 0) {
            dataName_ = name;
            data_.adopt(handle);
            spilled_ = true;
            return flush();
        }
    } else if (name.empty()) {
        name = dir.empty() ? std::string("(no private temporary directory)") : dir;
    }
    Log().Report(kLogError, "File: %s %s \"%s\"", name.c_str(), "Unable to create file", name.c_str());
    // Without its work files the document cannot be held: nothing of it is kept.
    writeFailed_ = true;
    // Records, images and dataEnd_ are reset together, since a record left behind would point at
    // an image that is gone. finish() then sees writeFailed_ and takes nothing over.
    indexOut_.clear();
    dataOut_.clear();
    pendingRecords_ = 0;
    dataEnd_ = 0;
    title_.clear();
    unrecognised_ = false;
    return false;
}

void CHtmlDoc::finish() {
    if (spilled_) {
        flush();
        return;
    }
    // Never spilled: the records and images stay where they are.
    if (writeFailed_) return;
    elementCount_ = pendingRecords_;
    pendingRecords_ = 0;
    indexAll_.swap(indexOut_);
    dataAll_.swap(dataOut_);
    // Without elements this stays false, and readRecord then fails on the index file that was
    // never opened.
    inMemory_ = elementCount_ > 0;
}

// Empties both buffers into the work files and leaves dataEnd_ alone, as it already counts the
// buffered images. After a failed write nothing more is written, and elementCount_ covers only
// records known to be in the index file.
bool CHtmlDoc::flush() {
    if (writeFailed_) return false;
    // Images go to disk before the records that point at them, so every
    // record written describes a complete image.
    if (!dataOut_.empty()) {
        long n = data_.write(dataOut_.data(), dataOut_.size());
        if (n != static_cast<long>(dataOut_.size())) {
            Log().Report(kLogError, "File: %s %s", dataName_.c_str(), "Unable to write to file");
            writeFailed_ = true;
            indexOut_.clear();
            pendingRecords_ = 0;
            return false;
        }
        dataOut_.clear();
    }
    if (!indexOut_.empty()) {
        const std::size_t bytes = indexOut_.size() * kIndexRecordSize;
        long n = index_.write(indexOut_.data(), bytes);
        if (n != static_cast<long>(bytes)) {
            Log().Report(kLogError, "File: %s %s", indexName_.c_str(), "Unable to write to file");
            writeFailed_ = true;
            // A short write still counts its whole records: 25 bytes written of 40 give 2 records,
            // and the half record after them is ignored.
            if (n > 0) elementCount_ += static_cast<std::int32_t>(static_cast<std::size_t>(n) / kIndexRecordSize);
            indexOut_.clear();
            pendingRecords_ = 0;
            return false;
        }
        elementCount_ += pendingRecords_;
        indexOut_.clear();
        pendingRecords_ = 0;
    }
    return true;
}

// The returned object stays owned by the thread's cache or by spareTag_, and the spare one is
// replaced by the next call for a kind outside the built-in range. Values from an earlier use may
// still be in it.
CTag* CHtmlDoc::tagOf(std::int16_t kind) {
    if (kind >= 0 && kind < kBuiltInTagCount) {
        std::unique_ptr<CTag>& cached = cachedTag(kind);
        if (!cached) cached = MakeTag(kind);
        return cached.get();
    }
    spareTag_ = MakeTag(kind);
    return spareTag_.get();
}

CTag* CHtmlDoc::reusableTag(std::int16_t kind) {
    // Must be worked out before tagOf is called, because tagOf fills the cache and every tag would
    // then look used.
    const bool fresh = kind < 0 || kind >= kBuiltInTagCount || !cachedTag(kind);
    CTag* tag = tagOf(kind);
    if (tag && !fresh) tag->Clear();
    return tag;
}

// Fetches one record from memory or from the index file, at 10 bytes each, so record 3 starts at
// offset 30. In the file case an index past the end shows up as a short read. A failure is logged
// and leaves the record unset.
bool CHtmlDoc::readRecord(std::int32_t i, Record& record) {
    std::uint8_t raw[kIndexRecordSize];
    bool ok = false;
    if (inMemory_) {
        ok = i >= 0 && i < elementCount_;
        if (ok) std::memcpy(raw, indexAll_[static_cast<std::size_t>(i)].data(), sizeof raw);
    } else {
        ok = i >= 0 && index_.isOpen() && index_.seek(static_cast<long>(i) * 10, 0) >= 0 &&
            index_.read(raw, sizeof raw) == static_cast<long>(sizeof raw);
    }
    if (!ok) {
        Log().Report(kLogError, "File: %s %s", (spilled_ ? indexName_ : path_).c_str(), "Unable to read file");
        return false;
    }
    ByteReader r(raw, sizeof raw);
    record.kind = r.i16();
    record.dataOffset = r.i32();
    record.position = r.i32();
    return true;
}

// Returns 0 for a record that cannot be read; read() stores no tag with that kind.
std::int16_t CHtmlDoc::ElementKind(std::int32_t i) {
    Record r;
    return readRecord(i, r) ? r.kind : 0;
}

std::int32_t CHtmlDoc::ElementPos(std::int32_t i) {
    Record r;
    return readRecord(i, r) ? r.position : 0;
}

// Builds a new tag that the caller owns, apart from the cached ones. Null means an element without
// an image, or a record or image that cannot be read.
std::unique_ptr<CTag> CHtmlDoc::LoadElement(std::int32_t i) {
    Record r;
    if (!readRecord(i, r) || r.dataOffset == -1) return nullptr;
    std::unique_ptr<CTag> tag = MakeTag(r.kind);
    std::vector<std::uint8_t> packed;
    if (!tag || !imageAt(r.dataOffset, packed)) return nullptr;
    if (!tag->LoadPacked(packed.data(), packed.size())) return nullptr;
    return tag;
}

namespace {
std::size_t packedLength(const std::uint8_t* head) {
    // The first four bytes hold the image's length, low byte first, counting those four bytes as
    // well; the kPackedFull flag is masked out. With the flag clear, 2C 01 00 00 gives 300. The
    // top byte is widened to unsigned so that the shift cannot reach a sign bit.
    return (head[0] | (head[1] << 8) | (head[2] << 16) | (std::uint32_t(head[3]) << 24)) & ~CTag::kPackedFull;
}
}  // namespace

bool CHtmlDoc::imageAt(std::int32_t offset, std::vector<std::uint8_t>& packed) {
    // The four length bytes must fit before they are read: with dataEnd_ at 100, offset 96 is the
    // last one accepted.
    if (offset < 0 || offset > dataEnd_ - 4) return false;
    if (inMemory_) {
        const std::uint8_t* head = dataAll_.data() + offset;
        std::size_t length = packedLength(head);
        if (length < 4 || static_cast<long>(length) > dataEnd_ - offset) return false;
        packed.assign(head, head + length);
        return true;
    }
    std::uint8_t head[4];
    if (data_.seek(offset, 0) < 0 || data_.read(head, 4) != 4) return false;
    std::size_t length = packedLength(head);
    // A length below 4 would make length - 4 wrap round to a huge count, and one past dataEnd_
    // would reach beyond the last image.
    if (length < 4 || static_cast<long>(length) > dataEnd_ - offset) return false;
    packed.resize(length);
    std::memcpy(packed.data(), head, 4);
    return data_.read(packed.data() + 4, length - 4) == static_cast<long>(length - 4);
}

std::string CHtmlDoc::Title() {
    // The placeholder is stored in title_, so it is set only once and later calls return the same
    // text.
    if (title_.empty()) title_ = "(Untitled)";
    return title_;
}

void CHtmlDoc::addReferences(CRefList& refs, std::int16_t kind, std::int32_t position, const std::uint8_t* packed,
                             std::size_t length) {
    // The image is read in place or loaded whole, so the object needs no clearing.
    CTag* tag = tagOf(kind);
    if (!tag) return;
    std::array<CTag::PackedRef, CTag::kSlots>& found = found_;
    int count = tag->PackedReferences(packed, length, found);
    if (count <= 0) return;
    // Each kind's name is looked up once per walk.
    std::string* tagName = &spareName_;
    if (kind >= 0 && kind < kBuiltInTagCount) tagName = &tagNames_[static_cast<std::size_t>(kind)];
    // spareName_ serves all kinds outside the built-in range, so it is looked up anew each time.
    if (tagName->empty() || tagName == &spareName_) *tagName = tags_.TagName(kind);
    for (int i = 0; i < count; ++i) {
        const CTag::PackedRef& ref = found[static_cast<std::size_t>(i)];
        std::string description;
        // The fixed words take 20 characters, 15 before the tag name and 5 after it, as in "SRC
        // parameter in <IMG> tag".
        description.reserve(ref.name.size() + tagName->size() + 20);
        description.append(ref.name).append(" parameter in <").append(*tagName).append("> tag");
        if (description.size() > kMaxDescription) description.resize(kMaxDescription);
        refs.Add(kind, std::move(description), std::string(ref.value), position);
    }
}

// Collects the references of all elements in document order. The list is never null; after a read
// error or a damaged length it holds what was found up to there.
std::unique_ptr<CRefList> CHtmlDoc::References() {
    auto refs = std::make_unique<CRefList>();
    if (elementCount_ == 0) return refs;
    if (inMemory_) {
        for (std::int32_t i = 0; i < elementCount_; ++i) {
            ByteReader r(indexAll_[static_cast<std::size_t>(i)].data(), kIndexRecordSize);
            std::int16_t kind = r.i16();
            std::int32_t offset = r.i32();
            std::int32_t position = r.i32();
            // The kind is tested first, so images that cannot hold a reference are not touched.
            // The offset test also passes over the -1 of elements without an image.
            if (!HasReferenceParameters(kind) || offset < 0 || offset > dataEnd_ - 4) continue;
            const std::uint8_t* head = dataAll_.data() + offset;
            std::size_t length = packedLength(head);
            if (length < 4 || static_cast<long>(length) > dataEnd_ - offset) break;
            addReferences(*refs, kind, position, head, length);
        }
        return refs;
    }
    // Back to the start once, after which the records are read one after another without a seek
    // for each.
    if (index_.seek(0, 0) < 0) {
        Log().Report(kLogError, "File: %s %s", indexName_.c_str(), "Unable to read file");
        return refs;
    }
    if (data_.seek(0, 0) < 0) return refs;
    // Images lie in element order, so one forward pass over the data file
    // reads every one that is needed.
    ByteStream images(data_.handle());
    std::uint8_t raw[kIndexRecordSize];
    for (std::int32_t i = 0; i < elementCount_; ++i) {
        if (index_.read(raw, sizeof raw) != static_cast<long>(sizeof raw)) {
            Log().Report(kLogError, "File: %s %s", indexName_.c_str(), "Unable to read file");
            break;
        }
        ByteReader r(raw, sizeof raw);
        std::int16_t kind = r.i16();
        std::int32_t offset = r.i32();
        std::int32_t position = r.i32();
        // Also skips the -1 of elements without an image, and keeps the gap below from being
        // negative, as the stream cannot go back.
        if (!HasReferenceParameters(kind) || offset < images.Offset()) continue;
        std::size_t gap = static_cast<std::size_t>(offset - images.Offset());
        while (gap > 0) {
            // Skip does not check its count, so each step is limited to what Ensure reports as
            // buffered. A step of 0 means the data file ended inside the gap.
            std::size_t step = std::min(gap, images.Ensure(std::min<std::size_t>(gap, ByteStream::kPiece)));
            if (step == 0) break;
            images.Skip(step);
            gap -= step;
        }
        if (gap > 0 || images.Ensure(4) < 4) break;
        const std::uint8_t* head = reinterpret_cast<const std::uint8_t*>(images.data());
        std::size_t length = packedLength(head);
        if (length < 4 || images.Ensure(length) < length) break;
        // The pointer is taken again because Ensure(length) may have moved or enlarged the
        // stream's buffer, which would leave head pointing at old memory.
        addReferences(*refs, kind, position, reinterpret_cast<const std::uint8_t*>(images.data()), length);
        images.Skip(length);
    }
    return refs;
}

}  // namespace sl
