/*
 * Turns a project into the bytes of its file and back. EncodeProject writes header, targets, order
 * list and entries; ReadProjectFile loads the bytes and passes them to ParseProjectBytes, which
 * decodes the header first because its counts give the size of what follows, then has parseTables
 * check and fill the tables. The two header functions must handle the same fields in the same
 * order, or the later fields shift.
 */
#include "project/project_file.h"

#include "base/bfile.h"

#include <cstring>

namespace sl {

// The field widths add up to kProjectHeaderSize: 271 bytes up to the first map URL, 12 * 261 =
// 3132 for the URLs, 22 for the times and copy policy, and 1029 for the site page texts with the
// last two zeros, 4454 in all.
void Encode(ByteWriter& w, const ProjectHeader& h) {
    w.i16(h.format);
    w.text(h.name);
    w.u16(h.targetCount);
    w.u16(h.orderLength);
    w.u16(h.entryCount);
    w.zeros(2);
    for (const auto& u : h.mapUrls) w.text(u);
    w.u32(h.creationTime);
    w.i32(h.lastSaveTime);
    w.u32(h.lastUploadTime);
    w.i32(h.totalTimeInUse);
    w.i32(h.stretchStart);
    w.i16(h.copyPolicy);
    w.text(h.sitePageFile);
    w.text(h.sitePageFontFace);
    w.text(h.sitePageFontSize);
    w.text(h.sitePageFontColour);
    w.zeros(2);
}

bool Decode(ByteReader& r, ProjectHeader& h) {
    h.format = r.i16();
    bool ok = r.textChecked(h.name);
    h.targetCount = r.u16();
    h.orderLength = r.u16();
    h.entryCount = r.u16();
    r.skip(2);
    // The read stands left of && so that it runs even after a failed field; skipped by
    // short-circuit, it would leave the reader behind and shift the fields that follow.
    for (auto& u : h.mapUrls) ok = r.textChecked(u) && ok;
    h.creationTime = r.u32();
    h.lastSaveTime = r.i32();
    h.lastUploadTime = r.u32();
    h.totalTimeInUse = r.i32();
    h.stretchStart = r.i32();
    h.copyPolicy = r.i16();
    ok = r.textChecked(h.sitePageFile) && ok;
    ok = r.textChecked(h.sitePageFontFace) && ok;
    ok = r.textChecked(h.sitePageFontSize) && ok;
    ok = r.textChecked(h.sitePageFontColour) && ok;
    r.skip(2);
    return ok && !r.failed();
}

void EncodeProject(ByteWriter& w, const ProjectImage& image) {
    // Works on a copy, so the caller's header keeps its own counts.
    ProjectHeader h = image.header;
    h.targetCount = static_cast<std::uint16_t>(image.targets.size());
    h.orderLength = static_cast<std::uint16_t>(image.order.size());
    h.entryCount = static_cast<std::uint16_t>(image.entries.size());
    Encode(w, h);
    for (const Target& t : image.targets) Encode(w, t);
    for (std::uint16_t i : image.order) w.u16(i);
    for (const CDocEntry& e : image.entries) e.Encode(w);
}

namespace {

ProjectReadError parseTables(const std::uint8_t* data, std::size_t size, ProjectImage& out) {
    const ProjectHeader& h = out.header;
    const std::size_t T = h.targetCount, L = h.orderLength, E = h.entryCount;
    const std::size_t tablesEnd = kProjectHeaderSize + T * Target::kSize + L * 2;
    const std::size_t fileEnd = tablesEnd + E * CDocEntry::kSize;
    // The lengths are settled before any table is sized, so wrong counts cannot cause a large
    // allocation. After the first two tests, only surplus bytes can fail the third.
    if (size < tablesEnd) return ProjectReadError::ShortTables;
    if (size < fileEnd) return ProjectReadError::ShortEntries;
    if (size != fileEnd) return ProjectReadError::Damaged;

    ByteReader r(data + kProjectHeaderSize, size - kProjectHeaderSize);
    out.targets.resize(T);
    for (std::size_t i = 0; i < T; ++i) {
        if (!TargetFieldsTerminated(data + kProjectHeaderSize + i * Target::kSize)) return ProjectReadError::Damaged;
        Decode(r, out.targets[i]);
    }
    out.order.resize(L);
    std::vector<bool> listed(E, false);
    for (std::size_t i = 0; i < L; ++i) {
        std::uint16_t index = r.u16();
        if (index >= E) return ProjectReadError::Damaged;
        out.order[i] = index;
        listed[index] = true;
    }
    out.entries.resize(E);
    for (std::size_t i = 0; i < E; ++i) {
        CDocEntry& e = out.entries[i];
        // Decoded even when unlisted, since the reader must move past the slot to reach the next
        // one.
        bool terminated = e.Decode(r);
        if (!listed[i]) continue;  // a slot no position lists is reused as it is overwritten
        if (!terminated || e.level > kLastLevel || e.kind > kLastKind || e.target < 0 ||
            static_cast<std::size_t>(e.target) >= T || e.publishMode > kPublishNever)
            return ProjectReadError::Damaged;
    }
    return r.failed() ? ProjectReadError::ShortEntries : ProjectReadError::None;
}

}  // namespace

ProjectReadError ParseProjectBytes(const std::uint8_t* data, std::size_t size, ProjectImage& out) {
    out = ProjectImage{};
    if (size < kProjectHeaderSize) return ProjectReadError::ShortHeader;
    ByteReader hr(data, kProjectHeaderSize);
    bool terminated = Decode(hr, out.header);
    // Tested before the text fields, so a file of another format is reported as such rather than
    // as damaged.
    if (out.header.format != kProjectFormat) return ProjectReadError::BadFormat;
    if (!terminated) return ProjectReadError::Damaged;
    ProjectReadError e = parseTables(data, size, out);
    if (e != ProjectReadError::None) out = ProjectImage{};
    return e;
}

ProjectReadError ReadProjectFile(const std::string& path, ProjectImage& out) {
    BFile f(path, O_RDONLY);
    if (!f.isOpen()) return ProjectReadError::CannotOpen;
    long end = f.seek(0, 2);
    if (end < 0 || f.seek(0, 0) != 0) return ProjectReadError::ShortHeader;
    // The counts are 16-bit, so no valid file is larger than this; a larger
    // one is refused before anything is read into memory.
    const std::size_t largest = kProjectHeaderSize + kMaxTableRows * (Target::kSize + 2 + CDocEntry::kSize);
    std::size_t size = static_cast<std::size_t>(end);
    // One byte over the limit is enough: the length can then match no counts, and parsing refuses
    // it.
    std::vector<std::uint8_t> bytes(std::min(size, largest + 1));
    long got = f.read(bytes.data(), bytes.size());
    if (got < 0) return size < kProjectHeaderSize ? ProjectReadError::ShortHeader : ProjectReadError::ShortTables;
    bytes.resize(static_cast<std::size_t>(got));
    return ParseProjectBytes(bytes.data(), bytes.size(), out);
}

}  // namespace sl
