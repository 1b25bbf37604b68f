/*
 * Keeps one content digest per host, local path and remote path, in a vector that sets the order
 * of the file, with an index from the case-folded key to a position in it. Positions must not
 * shift while the index refers to them, so a forgotten entry is only marked dead and Write passes
 * over it. Read and Parse fill the list through Set, and changed_ records whether it differs from
 * the file.
 */
#include "publish/upload_digests.h"

#include "base/atomic_file.h"
#include "base/bfile.h"
#include "base/clog.h"
#include "base/content_digest.h"
#include "base/paths.h"
#include "publish/upload_record.h"

namespace sl {
namespace {

constexpr std::size_t kMaxDigestLine = kMaxRecordLine;

}  // namespace

void UploadDigests::Clear() {
    entries_.clear();
    index_.clear();
    changed_ = true;
}

void UploadDigests::Set(const std::string& host, const std::string& local, const std::string& remote,
                        std::uint64_t digest) {
    const std::string k = UploadRecordList::key(host, local, remote);
    auto it = index_.find(k);
    if (it != index_.end()) {
        Entry& e = entries_[it->second];
        // An equal digest leaves changed_ alone, so setting the same values again does not call
        // for a new file.
        if (e.digest == digest) return;
        e.digest = digest;
    } else {
        index_.emplace(k, entries_.size());
        entries_.push_back({host, local, remote, digest, true});
    }
    changed_ = true;
}

void UploadDigests::Forget(std::string_view host, std::string_view local, std::string_view remote) {
    auto it = index_.find(UploadRecordList::key(host, local, remote));
    if (it == index_.end()) return;
    // Erasing the element would shift the positions index_ holds for later entries. A later Set of
    // this key appends a new entry, and the dead one stays until Clear or Read.
    entries_[it->second].live = false;
    index_.erase(it);
    changed_ = true;
}

bool UploadDigests::Find(std::string_view host, std::string_view local, std::string_view remote,
                         std::uint64_t& digest) const {
    auto it = index_.find(UploadRecordList::key(host, local, remote));
    if (it == index_.end()) return false;
    digest = entries_[it->second].digest;
    return true;
}

void UploadDigests::Parse(std::string_view bytes) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxDigestLine) continue;
        std::string_view fields[4];
        int n = 0;
        std::size_t at = 0;
        for (; n < 4; ++n) {
            // The fourth field takes the rest of the line. For "a,b" the second search finds no
            // comma and n stays 1, so the line is skipped.
            const std::size_t comma = n < 3 ? line.find(',', at) : line.size();
            if (comma == std::string_view::npos) break;
            fields[n] = line.substr(at, comma - at);
            at = comma + 1;
        }
        std::uint64_t digest = 0;
        if (n < 4 || fields[0].empty() || fields[1].empty() || fields[2].empty() || !ParseDigestText(fields[3], digest))
            continue;
        // Of two lines with one key the later digest wins, in the place of the first.
        Set(UnescapeRecordField(fields[0]), UnescapeRecordField(fields[1]), UnescapeRecordField(fields[2]), digest);
    }
}

void UploadDigests::Read(const std::string& path) {
    entries_.clear();
    index_.clear();
    if (FileExists(path)) {
        BFile file(path, O_RDONLY);
        std::string bytes;
        char block[kBFileBufferSize];
        for (long n; file.isOpen() && (n = file.read(block, sizeof block)) > 0;)
            bytes.append(block, static_cast<std::size_t>(n));
        Parse(bytes);
    }
    // Must follow Parse, whose calls to Set raise the flag for lines just loaded.
    changed_ = false;
}

bool UploadDigests::Write(const std::string& path) {
    AtomicFile out(path);
    bool ok = out.isOpen();
    std::string chunk;
    for (const Entry& e : entries_) {
        if (!ok) break;
        if (!e.live || !FitsRecordField(e.host) || !FitsRecordField(e.local) || !FitsRecordField(e.remote)) continue;
        chunk += EscapeRecordField(e.host) + "," + EscapeRecordField(e.local) + "," + EscapeRecordField(e.remote) +
            "," + DigestText(e.digest) + "\n";
        if (chunk.size() >= kBFileBufferSize) {
            ok = out.write(chunk);
            chunk.clear();
        }
    }
    if (ok && !chunk.empty()) ok = out.write(chunk);
    // Commit runs only when the writes succeeded; after a failure changed_ keeps its value, so a
    // caller can still see unsaved changes.
    if (ok) ok = out.Commit();
    if (!ok)
        Log().Report(kLogError, "%s\r\n\"%s\"", "Unable to create file", path.c_str());
    else
        changed_ = false;
    return ok;
}

}  // namespace sl
