/*
 * Turns tag names into tag kinds and back, using rows that come from a file of 20-byte records or
 * from the built-in table. Both constructors fill rows_ and end with index(), whose maps hold row
 * positions, so a change to rows_ has to be followed by index() again. The family switches are
 * tested at look-up, not while indexing. A file that had to be rewritten is read back, sorted and
 * saved once more. Other code can reach a shared table through one global pointer, which is set
 * without locking.
 */
#include "html/tag_table.h"

#include "base/atomic_file.h"
#include "base/bfile.h"
#include "base/paths.h"

#include <algorithm>
#include <cstring>

namespace sl {
namespace {

// Ordering of names ignoring case (lower-case folding).
bool nameLess(const TagRow& a, const TagRow& b) {
    const char* x = a.name.c_str();
    const char* y = b.name.c_str();
    for (;; ++x, ++y) {
        unsigned char cx = static_cast<unsigned char>(AsciiLower(*x));
        unsigned char cy = static_cast<unsigned char>(AsciiLower(*y));
        if (cx != cy) return cx < cy;
        // Equal names are not less than each other, as std::stable_sort requires. A name that ends
        // first meets the other's letter with its 0 and sorts ahead: "B" before "BASE".
        if (cx == 0) return false;
    }
}

void encodeRow(ByteWriter& w, const TagRow& row) {
    w.i16(row.kind);
    w.text(row.name);
    w.u8(row.family);
}

bool writeDefaultFile(const std::string& path) {
    std::vector<TagRow> rows;
    // The rows go out in built-in order; the file constructor sorts them after reading them back.
    for (const TagRow& r : BuiltInTagRows()) {
        if (r.name.empty()) break;
        rows.push_back(r);
    }
    std::vector<std::uint8_t> bytes = EncodeTagListFile(TagSwitches::AllOn(), rows);
    return WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()));
}

// Reads the version word; false when the file is too short to hold it or it is not 3.
bool versionIsCurrent(BFile& f) {
    std::uint8_t v[2];
    if (f.read(v, 2) != 2) return false;
    // The low byte comes first, so version 3 is stored as 03 00. The two bytes are consumed, which
    // leaves the file at the switches.
    return (v[0] | (v[1] << 8)) == CHtmlTagList::kFileVersion;
}

}  // namespace

std::vector<std::uint8_t> EncodeTagListFile(const TagSwitches& s, const std::vector<TagRow>& rows) {
    std::vector<std::uint8_t> out;
    // The 12 bytes are the version and five switches of 2 bytes each; 233 rows make 12 + 233 * 20
    // = 4672 bytes.
    out.reserve(12 + rows.size() * kTagRowSize);
    ByteWriter w(out);
    w.u16(CHtmlTagList::kFileVersion);
    w.i16(s.netscape);
    w.i16(s.explorer);
    w.i16(s.macro);
    w.i16(s.coldFusion);
    w.i16(s.other);
    for (const TagRow& r : rows) encodeRow(w, r);
    return out;
}

CParamList::CParamList(std::int16_t kind) : kind_(kind) {
    // The ranges are found once: each kind's definitions are consecutive.
    struct Range {
        std::uint32_t begin = 0;
        std::uint16_t count = 0;
    };
    static const std::unordered_map<std::int16_t, Range> ranges = [] {
        std::unordered_map<std::int16_t, Range> m;
        const std::vector<ParamDef>& defs = BuiltInParamDefs();
        for (std::size_t i = 0; i < defs.size();) {
            std::size_t j = i;
            while (j < defs.size() && defs[j].kind == defs[i].kind) ++j;
            m.emplace(defs[i].kind, Range{static_cast<std::uint32_t>(i), static_cast<std::uint16_t>(j - i)});
            i = j;
        }
        return m;
    }();
    auto it = ranges.find(kind);
    // A kind without definitions keeps count 0 and null entries, so a loop over it runs zero
    // times; operator[] checks no bounds.
    if (it == ranges.end()) return;
    entries_ = BuiltInParamDefs().data() + it->second.begin;
    count_ = it->second.count;
}

CHtmlTagList::CHtmlTagList(TagSwitches switches) : switches_(switches) {
    rows_ = BuiltInTagRows();
    usingBuiltIn_ = true;
    sortRows();
    index();
}

CHtmlTagList::CHtmlTagList(const std::string& programDirectory, TagFileWrite write) {
    path_ = JoinPath(programDirectory, "korbinet.tag");
    const bool mayWrite = write == TagFileWrite::WhenMissingOrOld;
    bool rewritten = false;
    if (mayWrite && !FileExists(path_)) rewritten = writeDefaultFile(path_);
    BFile f(path_, O_RDONLY);
    const bool current = f.isOpen() && versionIsCurrent(f);
    if (!current && !mayWrite) {
        f.close();
    } else if (!current) {
        f.close();
        rewritten = writeDefaultFile(path_);
        // A table that is still not current after the rewrite is not read.
        if (!f.open(path_, O_RDONLY) || !versionIsCurrent(f)) f.close();
    }
    if (!f.isOpen()) {
        // Neither readable nor writable: the rest of the program still needs a table.
        switches_ = TagSwitches::AllOn();
        rows_ = BuiltInTagRows();
        usingBuiltIn_ = true;
        sortRows();
        index();
        return;
    }
    std::uint8_t sw[10];
    if (f.read(sw, sizeof sw) == static_cast<long>(sizeof sw)) {
        ByteReader r(sw, sizeof sw);
        switches_.netscape = r.i16();
        switches_.explorer = r.i16();
        switches_.macro = r.i16();
        switches_.coldFusion = r.i16();
        switches_.other = r.i16();
        std::uint8_t raw[kTagRowSize];
        // A fragment shorter than 20 bytes at the end is dropped. The row limit keeps the last
        // position at 65534, which the 16-bit positions in the maps can hold.
        while (rows_.size() < kMaxRows && f.read(raw, kTagRowSize) == static_cast<long>(kTagRowSize)) {
            ByteReader rr(raw, kTagRowSize);
            TagRow row;
            row.kind = rr.i16();
            rr.text(row.name);
            row.family = rr.u8();
            rows_.push_back(row);
        }
    }
    f.close();
    // A file just rewritten is sorted and saved again; a current file that was already there keeps
    // its own row order, which decides what index() can find.
    if (rewritten) {
        sortRows();
        Save();
    }
    index();
}

void CHtmlTagList::sortRows() { std::stable_sort(rows_.begin(), rows_.end(), nameLess); }

void CHtmlTagList::index() {
    for (auto& c : candidates_) c.clear();
    byFoldedName_.clear();
    longestName_ = 0;
    firstRowOfKind_.clear();
    nameLengths_.clear();
    for (const TagRow& r : rows_) nameLengths_.push_back(static_cast<std::uint8_t>(strnlen(r.name.c_str(), 17)));
    for (std::size_t i = 0; i < rows_.size(); ++i)
        firstRowOfKind_.emplace(rows_[i].kind, static_cast<std::uint16_t>(i));
    // The first-letter search visits, for key letter c, the rows whose first
    // character is c, starting at the first of them and stopping at the first
    // later row whose first character is greater than c. That set depends on
    // c alone, so it is computed once per letter.
    for (int c = 0; c < 256; ++c) {
        // Rows before the first match do not stop the scan, later ones can: with first letters A,
        // C, A, letter A gets row 0 alone, because C ends the scan.
        bool seen = false;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            unsigned char first = static_cast<unsigned char>(rows_[i].name.bytes[0]);
            if (first == c) {
                seen = true;
                candidates_[static_cast<std::size_t>(c)].push_back(static_cast<std::uint16_t>(i));
            } else if (seen && c < first) {
                break;
            }
        }
    }
    // A name's key letter is its first character folded to upper case, so
    // only the candidates of upper-case key letters can ever be found.
    for (int c = 0; c < 256; ++c) {
        // With the built-in rows, "vTEXT" starts with a lower-case letter and is skipped here, so
        // FindTag("vTEXT") gives 0, while TagName(222) still returns its name.
        if (AsciiUpper(static_cast<char>(c)) != static_cast<char>(c)) continue;
        for (std::uint16_t i : candidates_[static_cast<std::size_t>(c)]) {
            std::string folded = AsciiUpperCopy(std::string_view(rows_[i].name.c_str(), nameLengths_[i]));
            longestName_ = std::max(longestName_, folded.size());
            // When two names fold to the same text, emplace keeps the earlier row. The length is
            // taken above because the move may empty the string.
            byFoldedName_.emplace(std::move(folded), i);
        }
    }
}

bool CHtmlTagList::accepted(std::uint8_t family) const {
    switch (family) {
        case kFamilyInternal:
        case kFamilyHtml: return true;
        case kFamilyMacro: return switches_.macro != 0;
        case kFamilyNetscape: return switches_.netscape != 0;
        case kFamilyExplorer: return switches_.explorer != 0;
        case kFamilyColdFusion: return switches_.coldFusion != 0;
        case kFamilyOther: return switches_.other != 0;
        default: return false;
    }
}

std::int16_t CHtmlTagList::FindTag(std::string_view name) const {
    if (!name.empty() && name[0] == '<') name.remove_prefix(1);
    if (name.empty()) return 0;
    // This test also bounds the loop below: index() measures at most 17 characters of a name, so
    // what passes fits into folded[32].
    if (name.size() > longestName_) return 0;
    char folded[32];
    for (std::size_t i = 0; i < name.size(); ++i) folded[i] = AsciiUpper(name[i]);
    auto it = byFoldedName_.find(std::string_view(folded, name.size()));
    if (it == byFoldedName_.end()) return 0;
    const TagRow& row = rows_[it->second];
    // A refused family gives the same 0 as an unknown name, so callers cannot tell the two apart.
    return accepted(row.family) ? row.kind : 0;
}

std::string CHtmlTagList::TagName(std::int16_t kind) const {
    auto it = firstRowOfKind_.find(kind);
    return it == firstRowOfKind_.end() ? std::string("<unrecognized>") : rows_[it->second].name.str();
}

bool CHtmlTagList::Save() const {
    if (path_.empty()) return false;
    std::vector<std::uint8_t> bytes = EncodeTagListFile(switches_, rows_);
    return WriteFileAtomically(path_, std::string(bytes.begin(), bytes.end()));
}

namespace {
const CHtmlTagList* g_installed = nullptr;
}

void InstallTagList(const CHtmlTagList* list) { g_installed = list; }

const CHtmlTagList* InstalledTagList() { return g_installed; }

const CHtmlTagList& CurrentTagList() {
    if (g_installed) return *g_installed;
    // Built on the first call that finds nothing installed, then kept to the end of the run.
    static const CHtmlTagList builtIn(TagSwitches::AllOn());
    return builtIn;
}

}  // namespace sl
