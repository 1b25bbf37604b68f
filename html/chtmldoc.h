// CHtmlDoc: reads one HTML file, once, into numbered elements (recognised
// tags, text runs, comments). Each element gets a 10-byte record in an
// element index and, when its kind has a tag class, its stored image in the
// element data; callers then walk the elements by number. Both are held in
// memory until together they pass the spill threshold; from then on they go
// to two temporary work files in the private temporary directory, so a huge
// document takes bounded memory. The reader never writes HTML.
#pragma once

#include "base/bfile.h"
#include "html/cref.h"
#include "html/ctag.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sl {

class CProgressBar;
class CHtmlTagList;
class ByteStream;
class HtmlTokenizer;

// Whether the reader also notes the anchors a link's "#name" can reach.
enum class AnchorScan {
    Skip,  // the usual reading
    Gather,  // the NAME of every A and MAP tag and every tag's ID, for Anchors()
};

class CHtmlDoc {
public:
    static constexpr std::size_t kIndexRecordSize = 10;
    static constexpr std::size_t kMaxTitle = 259;
    static constexpr std::size_t kMaxDescription = 255;  // a reference's description
    static constexpr std::size_t kDefaultSpillThreshold = 4 * 1024 * 1024;

    // Sets the number of bytes of index and data a reader holds in memory
    // before it moves them to work files (at most 1 GB); returns the old
    // value. Affects readers constructed afterwards.
    static std::size_t SetSpillThreshold(std::size_t bytes);

    // Reads the whole file. The progress bar, when given, shows "Reading %s"
    // and the read position every 50 tags. The tag list defaults to the
    // program's shared one.
    explicit CHtmlDoc(const std::string& path, CProgressBar* progress = nullptr, const CHtmlTagList* tags = nullptr,
                      AnchorScan anchors = AnchorScan::Skip);
    // Closes and deletes the work files, when there are any.
    ~CHtmlDoc();
    CHtmlDoc(const CHtmlDoc&) = delete;
    CHtmlDoc& operator=(const CHtmlDoc&) = delete;

    // True when reading produced at least one element.
    [[nodiscard]] bool IsOk() const { return readOk_; }
    [[nodiscard]] bool HasUnrecognisedTags() const { return unrecognised_; }
    [[nodiscard]] bool TextBeforeFirstTag() const { return textBeforeFirstTag_; }
    [[nodiscard]] std::int32_t ElementCount() const { return elementCount_; }
    // These read record i; a record that cannot be read is reported and
    // gives 0, 0 and null.
    [[nodiscard]] std::int16_t ElementKind(std::int32_t i);
    [[nodiscard]] std::int32_t ElementPos(std::int32_t i);
    // The element's tag object (owned by the caller), or null for kinds
    // without a tag class.
    [[nodiscard]] std::unique_ptr<CTag> LoadElement(std::int32_t i);
    // The text of the first TITLE element; "(Untitled)" when there is none.
    [[nodiscard]] std::string Title();
    // Every reference of the document in element order.
    [[nodiscard]] std::unique_ptr<CRefList> References();
    // The anchor names found while reading with AnchorScan::Gather, in
    // document order (empty otherwise). Unrecognised tags carry none.
    [[nodiscard]] const std::vector<std::string>& Anchors() const { return anchors_; }

    [[nodiscard]] const std::string& path() const { return path_; }
    // The work files' names; empty while the document is held in memory.
    [[nodiscard]] const std::string& indexFileName() const { return indexName_; }
    [[nodiscard]] const std::string& dataFileName() const { return dataName_; }

private:
    struct Record {
        std::int16_t kind = 0;
        std::int32_t dataOffset = -1;
        std::int32_t position = 0;
    };

    void read(CProgressBar* progress);
    [[nodiscard]] bool findTagStart(ByteStream& in, bool firstTag);
    [[nodiscard]] bool storeElement(std::int16_t kind, bool more, HtmlTokenizer& tokens);
    // Notes the anchors a stored tag names.
    void gatherAnchors(const CTag& tag);
    // Reads the rest of a tag that has no tag class, noting its ID; false
    // when the file ended.
    [[nodiscard]] bool gatherId(HtmlTokenizer& tokens);
    // Reads a text run (or a comment, keeping tab, CR and LF) up to the next
    // "<" or ">" into text_.
    void readRun(ByteStream& in, bool keepControls);
    void appendRecord(std::int16_t kind, std::int32_t dataOffset, std::int32_t position);
    [[nodiscard]] bool reserveData(std::size_t bytes);
    // Writes the pending records and images to the work files.
    bool flush();
    // Creates the work files and writes everything held so far; false (and
    // nothing kept) when they cannot be created.
    [[nodiscard]] bool spill();
    // Ends the reading: the last flush, or the held bytes become the document.
    void finish();
    // The image stored at `offset` (its packed bytes), or false.
    [[nodiscard]] bool imageAt(std::int32_t offset, std::vector<std::uint8_t>& packed);
    void addReferences(CRefList& refs, std::int16_t kind, std::int32_t position, const std::uint8_t* packed,
                       std::size_t length);
    [[nodiscard]] bool readRecord(std::int32_t i, Record& record);
    // A cleared tag object of the kind's class, kept for reuse by every
    // reader of the thread (null when the kind has no class).
    [[nodiscard]] CTag* reusableTag(std::int16_t kind);
    // The same object as it was left (null when the kind has no class).
    [[nodiscard]] CTag* tagOf(std::int16_t kind);

    const CHtmlTagList& tags_;
    bool readOk_ = false;
    bool unrecognised_ = false;
    bool textBeforeFirstTag_ = false;
    std::int32_t tagPosition_ = 0;
    std::int32_t elementCount_ = 0;
    BFile source_;
    BFile index_;
    BFile data_;
    std::string path_;
    std::string indexName_;
    std::string dataName_;
    std::string title_;
    AnchorScan anchorScan_;
    std::vector<std::string> anchors_;

    // Written in large pieces: records and images wait here until flushed.
    using RawRecord = std::array<std::uint8_t, kIndexRecordSize>;
    std::vector<RawRecord> indexOut_;
    std::vector<std::uint8_t> dataOut_;
    std::int32_t pendingRecords_ = 0;
    long dataEnd_ = 0;  // logical end of the data file, pending bytes included
    bool writeFailed_ = false;
    bool spilled_ = false;
    // The whole index and data, when the document never spilled.
    bool inMemory_ = false;
    std::vector<RawRecord> indexAll_;
    std::vector<std::uint8_t> dataAll_;
    std::string text_;
    std::unique_ptr<CTag> spareTag_;
    std::array<std::string, kBuiltInTagCount> tagNames_;
    std::string spareName_;
    // The references of one image, found in place.
    std::array<CTag::PackedRef, CTag::kSlots> found_;
};

}  // namespace sl
