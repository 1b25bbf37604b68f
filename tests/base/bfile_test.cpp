/*
 * Checks buffered file access: a limited table of handles shared by the program, and BFile objects
 * that keep a logical position apart from that of the system descriptor. Reads fill a buffer ahead
 * of the caller, so seeks and writes have to reckon with bytes already fetched. The tests compare
 * both positions, or close the file and read it back from the sandbox.
 */
#include "base/bfile.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace sl;
using sl::test::Sandbox;

TEST(BFile, ThirtyThirdOpenFailsUntilASlotIsFreed) {
    Sandbox box;
    std::string path = box.write("f.txt", "x");
    // Handles may already be open, so the loop fills only the slots left.
    int base = BOpenCount();
    std::vector<int> handles;
    for (int i = base; i < kBFileSlots; ++i) {
        int h = BOpen(path, O_RDONLY);
        ASSERT_GE(h, 0);
        handles.push_back(h);
    }
    EXPECT_EQ(BOpen(path, O_RDONLY), -1);
    BClose(handles[3]);
    int again = BOpen(path, O_RDONLY);
    // Only one slot is free, so its number must come back.
    EXPECT_EQ(again, handles[3]);
    handles[3] = again;
    for (int h : handles) BClose(h);
    EXPECT_EQ(BOpenCount(), base);
}

TEST(BFile, SeekInsideBufferMovesOnlyTheReadPosition) {
    Sandbox box;
    std::string data(20000, 'a');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
    std::string path = box.write("f.bin", data);
    BFile f(path, O_RDONLY);
    char buf[16];
    ASSERT_EQ(f.read(buf, 10), 10);
    int fd = BDescriptor(f.handle());
    off_t osBefore = lseek(fd, 0, SEEK_CUR);
    EXPECT_EQ(osBefore, 8192);  // one refill of the whole buffer
    // Position 2 lies within the buffered bytes 0 to 8191, so the next read gives data[2], 'c',
    // and leaves the position at 3.
    EXPECT_EQ(f.seek(2, 0), 2);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), osBefore);  // the system file was not touched
    ASSERT_EQ(f.read(buf, 1), 1);
    EXPECT_EQ(buf[0], 'c');
    EXPECT_EQ(f.tell(), 3);
    // Outside the buffered bytes: the system file moves and the buffer empties.
    EXPECT_EQ(f.seek(9000, 0), 9000);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 9000);
    ASSERT_EQ(f.read(buf, 1), 1);
    EXPECT_EQ(buf[0], data[9000]);
    EXPECT_EQ(f.seek(-1, 2), 19999);
    // 7 is no valid origin: the call fails and the position stays.
    EXPECT_EQ(f.seek(0, 7), -1);
    EXPECT_EQ(f.tell(), 19999);
}

TEST(BFile, ReadLineDeliversOnlyCarriageReturnTerminatedLines) {
    Sandbox box;
    std::string path = box.write("l.txt", std::string("ab\r\ncd"));
    BFile f(path, O_RDONLY);
    char line[32];
    EXPECT_EQ(f.readLine(line, sizeof line), 3);
    EXPECT_STREQ(line, "ab\r");
    // "cd" has no carriage return, so it is not delivered although its bytes are there.
    EXPECT_EQ(f.readLine(line, sizeof line), 0);
}

TEST(BFile, ReadLineStopsAtMaxWithoutTerminator) {
    Sandbox box;
    std::string path = box.write("l.txt", "abcdef\r\n");
    BFile f(path, O_RDONLY);
    char line[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(f.readLine(line, 4), 4);
    // The untouched 'x' at index 4 shows that no zero byte is added when the limit is reached.
    EXPECT_EQ(std::string(line, 5), "abcdx");
}

TEST(BFile, WriteAfterReadGoesToTheLogicalPosition) {
    Sandbox box;
    std::string path = box.write("w.bin", "0123456789");
    BFile f(path, O_RDWR);
    char buf[4];
    ASSERT_EQ(f.read(buf, 4), 4);
    // The buffer has read past offset 4, but the write must land at 4 and 5, so that the next read
    // gives "67".
    EXPECT_EQ(f.write("XY", 2), 2);
    EXPECT_EQ(f.write("", 0), 0);
    ASSERT_EQ(f.read(buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "67");
    f.close();
    EXPECT_EQ(test::ReadWholeFile(path), "0123XY6789");
}

TEST(BFile, LargeWriteGoesInPieces) {
    Sandbox box;
    std::string path = box.path("big.bin");
    BFile f(path, O_RDWR | O_CREAT | O_TRUNC);
    std::string big(70000, 'z');
    // The result is the total over all pieces, not the size of the last one.
    EXPECT_EQ(f.write(big.data(), big.size()), 70000);
    f.close();
    EXPECT_EQ(test::ReadWholeFile(path).size(), 70000u);
}
