/*
 * Holds a sequence in blocks and finds a position through prefix sums of the block sizes.
 * Inserting or erasing shifts values within one block and adjusts the sums; they are rebuilt only
 * when the number of blocks changes. The blocks, the tree and size_ must agree after every change,
 * or locate lands on the wrong value.
 */
#include "project/order_list.h"

namespace sl {

void OrderList::clear() {
    blocks_.clear();
    tree_.clear();
    size_ = 0;
}

// 1200 values make blocks of 512, 512 and 176.
void OrderList::assign(const std::vector<std::uint16_t>& values) {
    clear();
    for (std::size_t i = 0; i < values.size(); i += kBlock)
        blocks_.emplace_back(values.begin() + static_cast<long>(i),
                             values.begin() + static_cast<long>(std::min(values.size(), i + kBlock)));
    size_ = values.size();
    rebuild();
}

// Linear in the number of blocks: each node is complete when reached and passes its sum to its
// parent. j & (~j + 1) is the lowest set bit, so node 6 adds to node 8.
void OrderList::rebuild() {
    tree_.assign(blocks_.size() + 1, 0);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        std::size_t j = i + 1;
        tree_[j] += static_cast<long>(blocks_[i].size());
        std::size_t parent = j + (j & (~j + 1));
        if (parent < tree_.size()) tree_[parent] += tree_[j];
    }
}

void OrderList::add(std::size_t block, long delta) {
    for (std::size_t j = block + 1; j < tree_.size(); j += j & (~j + 1)) tree_[j] += delta;
}

// Needs at least one block, even for the end position; insert creates it and erase checks pos
// first.
void OrderList::locate(std::size_t pos, std::size_t& block, std::size_t& offset) const {
    if (pos >= size_) {
        block = blocks_.size() - 1;
        offset = blocks_.back().size();
        return;
    }
    // Descend the Fenwick tree to the block whose run of positions holds pos.
    std::size_t at = 0, step = 1;
    while (step * 2 < tree_.size()) step *= 2;
    long rest = static_cast<long>(pos);
    // With blocks of 512, 512 and 176, position 600 refuses step 2 (1024 > 600) and takes step 1
    // (512), giving block 1, offset 88.
    for (; step; step /= 2) {
        if (at + step < tree_.size() && tree_[at + step] <= rest) {
            at += step;
            rest -= tree_[at];
        }
    }
    block = at;
    offset = static_cast<std::size_t>(rest);
}

// pos must be below size(), since the end position holds no value.
std::uint16_t OrderList::operator[](std::size_t pos) const {
    std::size_t b, o;
    locate(pos, b, o);
    return blocks_[b][o];
}

void OrderList::insert(std::size_t pos, std::uint16_t value) {
    if (blocks_.empty()) {
        blocks_.emplace_back();
        rebuild();
    }
    std::size_t b, o;
    locate(pos, b, o);
    auto& block = blocks_[b];
    block.insert(block.begin() + static_cast<long>(o), value);
    ++size_;
    // A block of 1025 splits into 512 and 513, leaving both halves room to grow.
    if (block.size() > 2 * kBlock) {
        std::vector<std::uint16_t> tail(block.begin() + static_cast<long>(kBlock), block.end());
        block.resize(kBlock);
        blocks_.insert(blocks_.begin() + static_cast<long>(b) + 1, std::move(tail));
        rebuild();
    } else {
        add(b, 1);
    }
}

void OrderList::erase(std::size_t pos) {
    if (pos >= size_) return;
    std::size_t b, o;
    locate(pos, b, o);
    auto& block = blocks_[b];
    block.erase(block.begin() + static_cast<long>(o));
    --size_;
    // The last remaining block is kept even when empty, so locate still has one to point at.
    if (block.empty() && blocks_.size() > 1) {
        blocks_.erase(blocks_.begin() + static_cast<long>(b));
        rebuild();
    } else {
        add(b, -1);
    }
}

// Later values move down after each removal, so the same position is erased each time. An empty or
// reversed range removes nothing.
void OrderList::erase(std::size_t first, std::size_t last) {
    for (std::size_t n = last > first ? last - first : 0; n > 0; --n) erase(first);
}

}  // namespace sl
