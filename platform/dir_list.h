// DirList: the names in one directory, read through an open directory
// stream that the destructor closes. "." and ".." are never returned.
#pragma once

#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace sl {

// What a name leads to, symbolic links followed.
enum class DirEntryType {
    File,  // an ordinary file
    Directory,
    Other,  // a device, pipe or socket
    Missing,  // a link to nothing, or a name gone before it was examined
};

struct DirEntry {
    std::string name;
    DirEntryType type = DirEntryType::Missing;
    bool operator==(const DirEntry&) const = default;
};

class DirList {
public:
    // Opens the directory (with or without its trailing "/").
    explicit DirList(const std::string& directory);
    ~DirList();
    DirList(const DirList&) = delete;
    DirList& operator=(const DirList&) = delete;

    [[nodiscard]] bool isOpen() const { return dir_ != nullptr; }
    // Why the directory could not be opened (an errno value); 0 when open.
    [[nodiscard]] int error() const { return error_; }

    // The next entry in the order the file system gives; false at the end
    // and when the directory is not open.
    [[nodiscard]] bool Next(DirEntry& entry);
    // The entry's status, links followed (for its permission bits); false
    // when the name can no longer be examined.
    [[nodiscard]] bool Status(const DirEntry& entry, struct stat& out) const;

    // Range-for over the remaining entries: for (const DirEntry& e : list).
    class Iterator {
    public:
        explicit Iterator(DirList* list) : list_(list) { advance(); }
        const DirEntry& operator*() const { return entry_; }
        const DirEntry* operator->() const { return &entry_; }
        Iterator& operator++() {
            advance();
            return *this;
        }
        bool operator==(const Iterator& other) const { return list_ == other.list_; }

    private:
        void advance() {
            if (list_ && !list_->Next(entry_)) list_ = nullptr;
        }
        DirList* list_;
        DirEntry entry_;
    };
    Iterator begin() { return Iterator(this); }
    Iterator end() { return Iterator(nullptr); }

private:
    DIR* dir_ = nullptr;
    int error_ = 0;
};

// Every entry of the directory sorted by name (byte order), so a listing
// reads the same on every file system; empty when it cannot be opened.
std::vector<DirEntry> SortedDirectoryEntries(const std::string& directory);
// The names of the ordinary files of the directory (links to one count),
// sorted by name.
std::vector<std::string> SortedFileNames(const std::string& directory);

}  // namespace sl
