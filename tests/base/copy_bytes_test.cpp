// Copying between open files: by the system between files, by the program
// where the system cannot (a pipe), and a write that fails is said so.
#include "base/copy_bytes.h"
#include "support/sandbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace sl::test {
namespace {

// 300 KiB of bytes that differ from place to place, so a piece copied twice or skipped shows.
std::string someBytes() {
    std::string bytes(300 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) >> 5);
    return bytes;
}

TEST(CopyBytes, FromAFileOrAPipeEveryByteArrivesOnce) {
    Sandbox box;
    const std::string bytes = someBytes();
    const std::string target = box.path("copy.bin");
    {
        // File to file: the system copies.
        const int in = ::open(box.write("source.bin", bytes).c_str(), O_RDONLY);
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_TRUE(CopyBytes(in, out));
        ::close(in);
        ::close(out);
        EXPECT_EQ(ReadWholeFile(target), bytes);
    }
    {
        // A pipe: the system refuses, and the program copies.
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        std::thread writer([&] {
            std::size_t at = 0;
            while (at < bytes.size()) {
                const ssize_t n = ::write(pipeEnds[1], bytes.data() + at, bytes.size() - at);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            ::close(pipeEnds[1]);
        });
        const int out = ::open(target.c_str(), O_WRONLY | O_TRUNC);
        EXPECT_TRUE(CopyBytes(pipeEnds[0], out));
        writer.join();
        ::close(pipeEnds[0]);
        ::close(out);
        EXPECT_EQ(ReadWholeFile(target), bytes);
    }
    {
        // A target open only for reading takes nothing.
        const int in = ::open(box.path("source.bin").c_str(), O_RDONLY);
        const int out = ::open(target.c_str(), O_RDONLY);
        EXPECT_FALSE(CopyBytes(in, out));
        ::close(in);
        ::close(out);
    }
}

}  // namespace
}  // namespace sl::test
