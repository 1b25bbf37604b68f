// Field-by-field serialisation of the fixed records that go to disk:
// little-endian integers and zero-padded NUL-terminated text fields.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

// A fixed text field of N bytes: at most N-1 characters and a NUL, rest zero.
template <std::size_t N>
struct FixedText {
    std::array<char, N> bytes{};

    FixedText() = default;
    FixedText(std::string_view text) { assignCut(text); }  // NOLINT: implicit by design

    // For built-in constants; text from outside goes through assign().
    FixedText& operator=(std::string_view text) {
        assignCut(text);
        return *this;
    }
    [[nodiscard]] static constexpr std::size_t capacity() { return N - 1; }
    // Stores the text; returns false (and stores nothing) when it does not fit.
    [[nodiscard]] bool assign(std::string_view text) {
        if (text.size() > N - 1) return false;
        bytes.fill(0);
        std::memcpy(bytes.data(), text.data(), text.size());
        return true;
    }
    // Copies a field that always fits.
    template <std::size_t M>
    requires(M <= N) FixedText& operator=(const FixedText<M>& other) {
        assignCut(other.str());
        return *this;
    }
    // Stores as much as fits; for display texts only.
    void assignCut(std::string_view text) {
        const std::size_t size = std::min(text.size(), N - 1);
        bytes.fill(0);
        std::memcpy(bytes.data(), text.data(), size);
    }
    [[nodiscard]] std::string str() const { return std::string(bytes.data(), strnlen(bytes.data(), N)); }
    [[nodiscard]] const char* c_str() const { return bytes.data(); }  // always terminated after a read
    [[nodiscard]] bool empty() const { return bytes[0] == 0; }
    bool operator==(const FixedText&) const = default;
};

class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void u8(std::uint8_t v) { out_.push_back(v); }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u16(std::uint16_t v) {
        out_.push_back(static_cast<std::uint8_t>(v & 0xff));
        out_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
    }
    template <std::size_t N>
    void text(const FixedText<N>& t) {
        raw(t.bytes.data(), N);
    }
    void raw(const void* data, std::size_t n) {
        auto p = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), p, p + n);
    }
    void zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }

private:
    std::vector<std::uint8_t>& out_;
};

// Reads fields from a byte span; a read past the end sets failed() and yields zeros.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<std::uint8_t>& v) : ByteReader(v.data(), v.size()) {}

    [[nodiscard]] std::uint8_t u8() {
        if (!need(1)) return 0;
        return data_[pos_++];
    }
    [[nodiscard]] std::uint16_t u16() {
        if (!need(2)) return 0;
        std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    [[nodiscard]] std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    [[nodiscard]] std::uint32_t u32() {
        if (!need(4)) return 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(data_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }
    [[nodiscard]] std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    // Reads a fixed field; the copy is always NUL-terminated in its last byte
    // so an unterminated field from outside cannot run on.
    template <std::size_t N>
    void text(FixedText<N>& t) {
        raw(t.bytes.data(), N);
        t.bytes[N - 1] = 0;
    }
    // True when the field as stored held a NUL within its width.
    template <std::size_t N>
    [[nodiscard]] bool textChecked(FixedText<N>& t) {
        if (!need(N)) return false;
        bool terminated = std::memchr(data_ + pos_, 0, N) != nullptr;
        text(t);
        return terminated;
    }
    void raw(void* out, std::size_t n) {
        if (!need(n)) {
            std::memset(out, 0, n);
            return;
        }
        std::memcpy(out, data_ + pos_, n);
        pos_ += n;
    }
    void skip(std::size_t n) {
        if (need(n)) pos_ += n;
    }
    [[nodiscard]] std::size_t position() const { return pos_; }
    [[nodiscard]] std::size_t remaining() const { return size_ - pos_; }
    [[nodiscard]] bool failed() const { return failed_; }

private:
    [[nodiscard]] bool need(std::size_t n) {
        if (failed_ || size_ - pos_ < n) {
            failed_ = true;
            return false;
        }
        return true;
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace sl
