// The order list: the project tree flattened in display order, as entry
// slot indices. Kept in blocks of a few hundred indices with a Fenwick tree
// over the block sizes, so that reading, inserting and removing at any
// position cost a block's worth of moves, not the whole list's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sl {

class OrderList {
public:
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    void clear();
    void assign(const std::vector<std::uint16_t>& values);
    std::uint16_t operator[](std::size_t pos) const;
    void insert(std::size_t pos, std::uint16_t value);
    void erase(std::size_t pos);
    // Removes [first, last).
    void erase(std::size_t first, std::size_t last);
    template <class F>
    void forEach(F f) const {
        for (const auto& b : blocks_)
            for (std::uint16_t v : b) f(v);
    }

private:
    static constexpr std::size_t kBlock = 512;
    // The block holding pos and the offset inside it; pos == size gives the end of the last block.
    void locate(std::size_t pos, std::size_t& block, std::size_t& offset) const;
    void add(std::size_t block, long delta);
    void rebuild();
    std::vector<std::vector<std::uint16_t>> blocks_;
    std::vector<long> tree_;  // Fenwick tree of block sizes, 1-based
    std::size_t size_ = 0;
};

}  // namespace sl
