// ThumbBatch: thumbnails of many images at once. Each directory's cache
// index is read once for all the look-ups, and each directory's new
// thumbnails go through one cache writer, so a batch costs one pass over
// each cache however many images it holds.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sl {

class ThumbBatch {
public:
    // Thumbnails are made for a box of `box` x `box` pixels.
    explicit ThumbBatch(int box) : box_(box) {}

    // True when the image's cache holds a thumbnail for this box that is not
    // older than the image (the same answer as CThumb::Find and IsStale).
    [[nodiscard]] bool HasCurrent(const std::string& imagePath);
    // Queues the image (an image queued twice is made once).
    void Add(const std::string& imagePath);
    [[nodiscard]] std::size_t size() const { return queued_.size(); }
    // Makes every queued thumbnail, directory by directory; `progress` is
    // called before each one with the image, its number from 1 and the count.
    // Returns how many were made.
    int MakeAll(const std::function<void(const std::string&, long, long)>& progress = {});

private:
    struct DirectoryCache {
        // Path -> file time of the newest matching thumbnail.
        std::unordered_map<std::string, long long> newest;
    };
    [[nodiscard]] const DirectoryCache& cacheOf(const std::string& imagePath);
    int box_;
    std::unordered_map<std::string, DirectoryCache> caches_;
    std::vector<std::string> queued_;
    std::unordered_map<std::string, bool> queuedSet_;
};

}  // namespace sl
