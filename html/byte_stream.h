// A forward byte stream over a buffered file handle, read in large pieces
// so that scanning costs no call per byte. It can look ahead without
// consuming (for the read-line of search) and put one byte back.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

namespace sl {

class ByteStream {
public:
    static constexpr std::size_t kPiece = 8192;

    // `handle` is a buffered file handle positioned where reading starts.
    explicit ByteStream(int handle, long startOffset = 0);

    // The next byte, or -1 at the end of the file (or on a read error).
    [[nodiscard]] int Get() {
        if (pos_ == end_ && !refill(1)) return -1;
        return static_cast<unsigned char>(buffer_[pos_++]);
    }
    // The next byte without consuming it, or -1.
    [[nodiscard]] int Peek() {
        if (pos_ == end_ && !refill(1)) return -1;
        return static_cast<unsigned char>(buffer_[pos_]);
    }
    // Puts back the byte just read.
    void Unget() {
        if (pos_ > 0) --pos_;
    }
    // Offset in the file of the next byte.
    [[nodiscard]] long Offset() const { return base_ + static_cast<long>(pos_); }

    // Makes at least `n` bytes available after the read position unless the
    // file ends first; returns the number available.
    [[nodiscard]] std::size_t Ensure(std::size_t n) {
        if (end_ - pos_ < n) refill(n);
        return end_ - pos_;
    }
    // The bytes available after the read position.
    [[nodiscard]] const char* data() const { return buffer_.data() + pos_; }
    [[nodiscard]] std::size_t available() const { return end_ - pos_; }
    void Skip(std::size_t n) { pos_ += n; }

    // Consumes bytes up to (not including) the first byte that is one of the
    // two stop bytes, calling `take(data, length)` for every stretch consumed.
    // Returns the stop byte, or -1 at the end of the file.
    template <typename Take>
    [[nodiscard]] int ScanUntil(char stopA, char stopB, Take&& take) {
        for (;;) {
            if (pos_ == end_ && !refill(1)) return -1;
            const char* start = buffer_.data() + pos_;
            const char* limit = buffer_.data() + end_;
            const char* p = start;
            while (p < limit && *p != stopA && *p != stopB) ++p;
            take(start, static_cast<std::size_t>(p - start));
            pos_ += static_cast<std::size_t>(p - start);
            if (p < limit) return static_cast<unsigned char>(*p);
        }
    }
    // Consumes bytes up to (not including) the next `stop`; -1 at the end.
    [[nodiscard]] int SkipUntil(char stop) {
        for (;;) {
            if (pos_ == end_ && !refill(1)) return -1;
            const void* hit = std::memchr(buffer_.data() + pos_, stop, end_ - pos_);
            if (hit) {
                pos_ = static_cast<std::size_t>(static_cast<const char*>(hit) - buffer_.data());
                return static_cast<unsigned char>(stop);
            }
            pos_ = end_;
        }
    }

private:
    bool refill(std::size_t wanted);

    int handle_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    long base_;  // file offset of buffer_[0]
    bool eof_ = false;
};

}  // namespace sl
