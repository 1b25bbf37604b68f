/*
 * Answers whether images have up-to-date thumbnails and makes the missing ones in groups, one
 * group for each cache file. Look-ups go through an index kept in memory that is read from a cache
 * at its first use. Callers ask HasCurrent, queue with Add and end with MakeAll, which empties the
 * queue and forgets the indexes of the caches it wrote.
 */
#include "project/thumb_batch.h"

#include "base/bfile.h"
#include "base/paths.h"
#include "project/cthumb.h"
#include "project/thumb_cache.h"

#include <memory>

namespace sl {

const ThumbBatch::DirectoryCache& ThumbBatch::cacheOf(const std::string& imagePath) {
    const std::string cachePath = ThumbCachePathFor(imagePath);
    auto it = caches_.find(cachePath);
    if (it != caches_.end()) return it->second;
    // The entry is made before the file is read, so a missing or damaged cache is remembered as
    // empty and not opened again for each image.
    DirectoryCache& cache = caches_[cachePath];
    BFile file(cachePath, O_RDONLY);
    ThumbCacheHeader header;
    std::vector<ThumbRecord> records;
    if (file.isOpen() && ReadThumbIndex(file, header, records) == ThumbCacheState::Valid) {
        // Newest first: the first match of a path is the one a look-up finds.
        for (const ThumbRecord& r : records) {
            if (r.tail != 0 || r.boxWidth != box_ || r.boxHeight != box_) continue;
            // emplace keeps the first entry of a path. The time is taken as unsigned, so a stored
            // -2147483648 counts as 2147483648 and not as a very old date.
            cache.newest.emplace(r.path.str(), static_cast<std::uint32_t>(r.fileTime));
        }
    }
    return cache;
}

bool ThumbBatch::HasCurrent(const std::string& imagePath) {
    const DirectoryCache& cache = cacheOf(imagePath);
    auto it = cache.newest.find(imagePath);
    if (it == cache.newest.end()) return false;
    const long long t = FileTime(imagePath);
    // A negative time, from an image whose time cannot be had, is never current. With a stored
    // time of 1000 an image of 1000 is current and one of 1001 is stale.
    return t >= 0 && t <= it->second;
}

void ThumbBatch::Add(const std::string& imagePath) {
    if (queuedSet_.emplace(imagePath, true).second) queued_.push_back(imagePath);
}

int ThumbBatch::MakeAll(const std::function<void(const std::string&, long, long)>& progress) {
    // Group by cache, keeping the queue's order inside each group: the
    // caches end up as if each thumbnail had been made on its own.
    std::vector<std::string> groups;
    // The lists point into queued_, so the progress function must not call Add: a growing vector
    // would leave the pointers dangling.
    std::unordered_map<std::string, std::vector<const std::string*>> byCache;
    for (const std::string& path : queued_) {
        const std::string cachePath = ThumbCachePathFor(path);
        auto& list = byCache[cachePath];
        // The map has no order of its own; groups records the caches as they first appear. A queue
        // of a/1, b/1, a/2 is made as a/1, a/2, b/1.
        if (list.empty()) groups.push_back(cachePath);
        list.push_back(&path);
    }
    const long count = static_cast<long>(queued_.size());
    long done = 0;
    int made = 0;
    for (const std::string& cachePath : groups) {
        ThumbCacheWriter writer(cachePath);
        for (const std::string* path : byCache[cachePath]) {
            if (progress) progress(*path, ++done, count);
            CThumb thumb(*path);
            if (thumb.Make(box_, box_, writer)) ++made;
        }
        writer.Finish();
        // The file has a new index now, so the next HasCurrent must read it again.
        caches_.erase(cachePath);
    }
    queued_.clear();
    queuedSet_.clear();
    return made;
}

}  // namespace sl
