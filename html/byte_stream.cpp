#include "html/byte_stream.h"

#include "base/bfile.h"

namespace sl {

ByteStream::ByteStream(int handle, long startOffset) : handle_(handle), buffer_(kPiece), base_(startOffset) {}

bool ByteStream::refill(std::size_t wanted) {
    if (eof_) return end_ > pos_;
    // Keep the unread bytes (and the one before them, for Unget) at the front.
    std::size_t keep = pos_ > 0 ? pos_ - 1 : 0;
    if (keep > 0) {
        std::memmove(buffer_.data(), buffer_.data() + keep, end_ - keep);
        base_ += static_cast<long>(keep);
        pos_ -= keep;
        end_ -= keep;
    }
    while (end_ - pos_ < wanted && !eof_) {
        // Grows only when little room is left: at the end of a small file
        // the last read needs no new (copied) buffer.
        if (buffer_.size() - end_ < kPiece / 2) buffer_.resize(end_ + kPiece);
        long got = BRead(handle_, buffer_.data() + end_, buffer_.size() - end_);
        if (got <= 0) {
            eof_ = true;
            break;
        }
        end_ += static_cast<std::size_t>(got);
    }
    return end_ > pos_;
}

}  // namespace sl
