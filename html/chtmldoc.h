// CHtmlDoc: reads one HTML file, once, into numbered elements (recognised
// tags, text runs, comments). Each element gets a 10-byte record in a
// temporary element index file and, when its kind has a tag class, its
// stored image in a temporary element data file; callers then walk the
// elements by number. The reader never writes HTML.
#pragma once

#include "app/bfile.h"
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

class CHtmlDoc {
public:
    static constexpr std::size_t kIndexRecordSize = 10;
    static constexpr std::size_t kMaxTitle = 259;

    // Reads the whole file. The progress bar, when given, shows "Reading %s"
    // and the read position every 50 tags. The tag list defaults to the
    // program's shared one.
    explicit CHtmlDoc(const std::string& path, CProgressBar* progress = nullptr,
                      const CHtmlTagList* tags = nullptr);
    // Closes and deletes both temporary files.
    ~CHtmlDoc();
    CHtmlDoc(const CHtmlDoc&) = delete;
    CHtmlDoc& operator=(const CHtmlDoc&) = delete;

    // 1 when reading produced at least one element.
    int IsOk() const { return readOk_; }
    int HasUnrecognisedTags() const { return unrecognised_; }
    int TextBeforeFirstTag() const { return textBeforeFirstTag_; }
    std::int32_t ElementCount() const { return elementCount_; }
    // These read record i; a record that cannot be read is reported and
    // gives 0, 0 and null.
    std::int16_t ElementKind(std::int32_t i);
    std::int32_t ElementPos(std::int32_t i);
    // The element's tag object (owned by the caller), or null for kinds
    // without a tag class.
    std::unique_ptr<CTag> LoadElement(std::int32_t i);
    // The text of the first TITLE element; "(Untitled)" when there is none.
    std::string Title();
    // Every reference of the document in element order.
    std::unique_ptr<CRefList> References();

    const std::string& path() const { return path_; }
    const std::string& indexFileName() const { return indexName_; }
    const std::string& dataFileName() const { return dataName_; }

private:
    struct Record {
        std::int16_t kind = 0;
        std::int32_t dataOffset = -1;
        std::int32_t position = 0;
    };

    void read(CProgressBar* progress);
    bool findTagStart(ByteStream& in, bool firstTag);
    bool storeElement(std::int16_t kind, bool more, HtmlTokenizer& tokens);
    // Reads a text run (or a comment, keeping tab, CR and LF) up to the next
    // "<" or ">" into text_.
    void readRun(ByteStream& in, bool keepControls);
    void appendRecord(std::int16_t kind, std::int32_t dataOffset, std::int32_t position);
    bool reserveData(std::size_t bytes);
    // Writes the pending records and images. With `keep`, a document that
    // was never flushed before keeps both files' bytes in memory too, so the
    // walks afterwards need no reads.
    bool flush(bool keep = false);
    // The image stored at `offset` (its packed bytes), or false.
    bool imageAt(std::int32_t offset, std::vector<std::uint8_t>& packed);
    void addReferences(CRefList& refs, std::int16_t kind, std::int32_t position, const std::uint8_t* packed,
                       std::size_t length);
    bool readRecord(std::int32_t i, Record& record);
    // A cleared tag object of the kind's class, kept for reuse (null when the kind has no class).
    CTag* reusableTag(std::int16_t kind);

    const CHtmlTagList& tags_;
    int readOk_ = 0;
    int unrecognised_ = 0;
    int textBeforeFirstTag_ = 0;
    std::int32_t tagPosition_ = 0;
    std::int32_t elementCount_ = 0;
    BFile source_;
    BFile index_;
    BFile data_;
    std::string path_;
    std::string indexName_;
    std::string dataName_;
    std::string title_;

    // Written in large pieces: records and images wait here until flushed.
    std::vector<std::uint8_t> indexOut_;
    std::vector<std::uint8_t> dataOut_;
    std::int32_t pendingRecords_ = 0;
    long dataEnd_ = 0;  // logical end of the data file, pending bytes included
    bool writeFailed_ = false;
    // The whole index and data files, when they were written in one piece.
    bool inMemory_ = false;
    std::vector<std::uint8_t> indexAll_;
    std::vector<std::uint8_t> dataAll_;
    std::string text_;
    std::array<std::unique_ptr<CTag>, kBuiltInTagCount> tagCache_;
    std::unique_ptr<CTag> spareTag_;
};

}  // namespace sl
