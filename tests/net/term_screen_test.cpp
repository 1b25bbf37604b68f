// The terminal screen and its escape parser: bytes in, cells and cursor out.
#include "net/term_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sl;

namespace {

// Fills every cell with a letter of its row so that emptied cells show.
std::string filledScreen() {
    // ESC [ H homes the cursor first, so the fill starts in the top left cell wherever the cursor
    // stood before.
    std::string bytes = "\x1b[H";
    // The rows are written at full width with no line break between them, so the step to the next
    // row relies on the wrap after column 79. Letters start again at 'a' after 26 rows.
    for (int r = 0; r < CTermScreen::kRows; ++r)
        bytes += std::string(CTermScreen::kColumns, static_cast<char>('a' + r % 26));
    return bytes;  // the last letter wraps: the screen scrolls once
}

// One input stream and the screen it must leave behind. Rows and columns here count from 0, while
// the positions inside the escape sequences count from 1: "ESC [ 10 ; 5 H" followed by '*' writes
// at row 9, column 4 and leaves the cursor at column 5.
struct Case {
    const char* name;
    std::vector<std::string> pieces;  // fed one after another, as separate reads
    int row, column;  // the cursor afterwards
    // An empty list means that just the cursor and the parser state are checked. Trailing blanks
    // are trimmed, so "" stands for a blank row, while leading blanks must be spelled out.
    std::vector<std::pair<int, std::string>> rows;  // rows (trimmed) to check
};

}  // namespace

TEST(TermScreen, BytesAndSequences) {
    // Because of the scroll, row r holds the letter first written to row r + 1: row 0 is all 'b',
    // row 2 all 'd', row 25 all 'a' (26 % 26 = 0), and row 27 is blank. The erase and insert cases
    // that begin with this piece count on that shift.
    const std::string full = filledScreen();
    // Some literals are cut in two because a \x escape takes in all hex digits that follow: "\x1b"
    // directly before 7, 8, D, E or c would become one different escape. In the last case 40
    // semicolons come before "5;6", which puts both numbers past the 32nd parameter; the leading
    // parameters are empty and count as 1;1, so '*' lands in the top left cell.
    const Case cases[] = {
        {"plain text", {"Hello"}, 0, 5, {{0, "Hello"}}},
        {"CR and LF", {"ab\r\ncd"}, 1, 2, {{0, "ab"}, {1, "cd"}}},
        {"VT and FF move down like LF",
         {"a\x0b"
          "b\x0c"
          "c"},
         2,
         3,
         {{1, " b"}, {2, "  c"}}},
        {"backspace empties the cell under the cursor", {"abc\x08\x08"}, 0, 1, {{0, "ab"}}},
        {"backspace at column 0 goes to column 79 above", {"\x1b[2;1H\x08X"}, 1, 0, {{0, std::string(79, ' ') + "X"}}},
        {"tab to the next multiple of 8", {"a\tb\tc"}, 0, 17, {{0, "a       b       c"}}},
        {"byte 200 and other control bytes are not shown",
         {"a\xc8\x01\x1f"
          "b"},
         0,
         2,
         {{0, "ab"}}},
        {"byte 127 is stored", {"\x7f"}, 0, 1, {{0, "\x7f"}}},
        {"ESC [ 2 J keeps the cursor", {"abc\r\ndef\x1b[2J"}, 1, 3, {{0, ""}, {1, ""}}},
        {"ESC [ 10 ; 5 H", {"\x1b[10;5H*"}, 9, 5, {{9, "    *"}}},
        {"ESC [ H is the top left", {"xyz\r\n\r\n\x1b[H"}, 0, 0, {}},
        {"ESC [ 0 ; 0 f counts as 1;1", {"xyz\x1b[0;0f"}, 0, 0, {}},
        {"positions are limited to the screen", {"\x1b[99;200H"}, 27, 79, {}},
        {"a sequence split across two reads", {"ab\x1b", "[", "1", "0;5", "H*"}, 9, 5, {{0, "ab"}, {9, "    *"}}},
        {"cursor up, down, right, left", {"\x1b[5;5H\x1b[2A\x1b[3B\x1b[4C\x1b[D"}, 5, 7, {}},
        {"no parameter moves one", {"\x1b[5;5H\x1b[A\x1b[C"}, 3, 5, {}},
        {"right from column 79 goes to the next line", {"\x1b[1;80H\x1b[C"}, 1, 0, {}},
        {"text at column 79 continues on the next line",
         {"\x1b[1;79Habc"},
         1,
         1,
         {{0, std::string(78, ' ') + "ab"}, {1, "c"}}},
        {"text on the last line scrolls the screen",
         {"top\x1b[28;79Hxyz"},
         27,
         1,
         {{0, ""}, {26, std::string(78, ' ') + "xy"}, {27, "z"}}},
        {"LF on the last line scrolls", {"one\r\ntwo\x1b[28;1H\n"}, 27, 0, {{0, "two"}, {27, ""}}},
        {"ESC M on the top line scrolls down", {"one\r\ntwo\x1b[H\x1bM"}, 0, 0, {{0, ""}, {1, "one"}, {2, "two"}}},
        {"ESC D and ESC E",
         {"ab\x1b"
          "Dc\x1b"
          "Ed"},
         2,
         1,
         {{0, "ab"}, {1, "  c"}, {2, "d"}}},
        {"ESC 7 and ESC 8 save and restore",
         {"\x1b[3;4H\x1b"
          "7\x1b[H\x1b"
          "8*"},
         2,
         4,
         {{2, "   *"}}},
        {"ESC c empties the screen",
         {"abc\x1b"
          "c"},
         0,
         3,
         {{0, ""}}},
        {"ESC with an unknown byte returns to text", {"\x1bQab"}, 0, 2, {{0, "ab"}}},
        {"ESC [ 0 J from the cursor to the end", {full, "\x1b[3;5H\x1b[J"}, 2, 4, {{2, "dddd"}, {3, ""}, {27, ""}}},
        {"ESC [ 1 J from the top to before the cursor",
         {full, "\x1b[2;3H\x1b[1J"},
         1,
         2,
         {{0, ""}, {1, "  " + std::string(78, 'c')}, {2, std::string(80, 'd')}}},
        {"ESC [ K to the end of the line", {full, "\x1b[2;3H\x1b[K"}, 1, 2, {{1, "cc"}, {2, std::string(80, 'd')}}},
        {"ESC [ 1 K to the cursor, inclusive", {full, "\x1b[2;3H\x1b[1K"}, 1, 2, {{1, "   " + std::string(77, 'c')}}},
        {"ESC [ 2 K the whole line", {full, "\x1b[2;3H\x1b[2K"}, 1, 2, {{1, ""}, {0, std::string(80, 'b')}}},
        {"ESC [ 2 L inserts lines",
         {"one\r\ntwo\r\nthree\x1b[2;1H\x1b[2L"},
         1,
         0,
         {{0, "one"}, {1, ""}, {2, ""}, {3, "two"}, {4, "three"}}},
        {"ESC [ M deletes a line", {"one\r\ntwo\r\nthree\x1b[2;1H\x1b[M"}, 1, 0, {{0, "one"}, {1, "three"}, {2, ""}}},
        {"ESC [ L with a huge count empties the rest",
         {full, "\x1b[27;1H\x1b[65000L"},
         26,
         0,
         {{25, std::string(80, 'a')}, {26, ""}, {27, ""}}},
        {"ESC [ 2 P pulls the rest of the screen left",
         {"abcdef\x1b[2;1Hxy\x1b[1;2H\x1b[2P"},
         0,
         1,
         {{0, "adef" + std::string(74, ' ') + "xy"}, {1, ""}}},
        {"ignored finals end the sequence", {"\x1b[4ha\x1b[?25lb\x1b[1;24rc\x1b[gd\x1b[ie"}, 0, 5, {{0, "abcde"}}},
        {"an intermediate space swallows the next byte", {"\x1b[2 qab"}, 0, 2, {{0, "ab"}}},
        {"an unknown final is ignored", {"\x1b[5Zab"}, 0, 2, {{0, "ab"}}},
        {"parameters past the 32nd are dropped",
         {std::string("\x1b[") + std::string(40, ';') + "5;6H*"},
         0,
         1,
         {{0, "*"}}},
    };
    // A new screen for each case keeps cursor, attribute and parser state from leaking into the
    // next one. The pieces go in by separate Feed calls, so a sequence cut between two of them
    // works only if the screen remembers how far it had got.
    for (const Case& c : cases) {
        CTermScreen screen;
        for (const std::string& piece : c.pieces) screen.Feed(piece);
        EXPECT_EQ(screen.cursorRow(), c.row) << c.name;
        EXPECT_EQ(screen.cursorColumn(), c.column) << c.name;
        for (const auto& [row, text] : c.rows) EXPECT_EQ(screen.TrimmedRow(row), text) << c.name << " row " << row;
        // State 0 is the plain text state. A sequence that was ignored but not ended would leave
        // another value here and swallow the text that follows.
        EXPECT_EQ(screen.parserState(), 0) << c.name;
    }
}

TEST(TermScreen, ReverseAttributeOnAndOff) {
    CTermScreen screen;
    // Traced by cell: 'a' is plain, 'b' and 'c' are reverse, 'd' is plain after the 0, 'e' has all
    // four attributes from one sequence, and 'f' is plain again. The sequences take up no cells,
    // so the letters stay in columns 0 to 5.
    screen.Feed("a\x1b[7mbc\x1b[0md\x1b[1;4;5;7me\x1b[mf");
    EXPECT_EQ(screen.At(0, 0).attribute, 0);
    EXPECT_EQ(screen.At(0, 1).attribute, CTermScreen::kReverse);
    EXPECT_EQ(screen.At(0, 2).attribute, CTermScreen::kReverse);
    EXPECT_EQ(screen.At(0, 3).attribute, 0);
    EXPECT_EQ(screen.At(0, 4).attribute,
              CTermScreen::kBold | CTermScreen::kUnderline | CTermScreen::kBlink | CTermScreen::kReverse);
    EXPECT_EQ(screen.At(0, 5).attribute, 0);  // ESC [ m: no parameter counts as 0
    // "1;0;7": the 0 in the middle clears bold again.
    screen.Feed("\x1b[1;0;7mg");
    // Parameters apply from left to right: 1 sets bold, 0 clears everything, 7 sets reverse. Were
    // the 0 handled last, or skipped, this cell would be plain or bold and reverse.
    EXPECT_EQ(screen.At(0, 6).attribute, CTermScreen::kReverse);
    // ESC 8 restores the saved attribute as well.
    screen.Feed(
        "\x1b[0m\x1b"
        "7\x1b[7m\x1b"
        "8h");
    // ESC 7 saved column 7 with attribute 0, and reverse was switched on afterwards. A restore of
    // the position alone would put 'h' in the same cell, but in reverse.
    EXPECT_EQ(screen.At(0, 7).attribute, 0);
}

TEST(TermScreen, EmptiedCellsLoseTheirAttribute) {
    CTermScreen screen;
    // Reverse is still on when the screen is erased, so the check also shows that emptied cells do
    // not take the current attribute.
    screen.Feed("\x1b[7mab\x1b[2J");
    EXPECT_EQ(screen.At(0, 0), CTermScreen::Cell{});
    EXPECT_EQ(screen.At(0, 1), CTermScreen::Cell{});
}

TEST(TermScreen, BellBeeps) {
    CTermScreen screen;
    int beeps = 0;
    // The handler refers to the local counter, so it may be called only while this test's frame is
    // alive.
    screen.SetBeepHandler([&] { ++beeps; });
    screen.Feed("a\x07\x07");
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(screen.TrimmedRow(0), "a");
}

TEST(TermScreen, StateIsKeptBetweenReadsOneByteAtATime) {
    // Byte by byte, the cuts fall inside each sequence and also between the digits of "12" and
    // "40". The final ESC [ 2 K wipes the 'x' from row 0 before 'y' is written there.
    const std::string stream = "x\x1b[7m\x1b[12;40HR\x1b[0m\x1b[1;1H\x1b[2Ky";
    CTermScreen whole, bytewise;
    whole.Feed(stream);
    for (char b : stream) bytewise.Feed(&b, 1);
    for (int r = 0; r < CTermScreen::kRows; ++r)
        for (int c = 0; c < CTermScreen::kColumns; ++c) ASSERT_EQ(whole.At(r, c), bytewise.At(r, c));
    // Two screens that are wrong in the same way would still match, so fixed values are checked
    // too: "12;40" is row 11, column 39.
    EXPECT_EQ(bytewise.At(11, 39).character, 'R');
    EXPECT_EQ(bytewise.At(11, 39).attribute, CTermScreen::kReverse);
    EXPECT_EQ(bytewise.TrimmedRow(0), "y");
}

TEST(TermScreen, KeyboardTable) {
    const std::pair<TermKey, std::string> keys[] = {
        {TermKey::Backspace, "\b"},  {TermKey::Tab, "\x1b[l"},      {TermKey::Enter, "\r\n"},
        {TermKey::PageUp, "\x1b[V"}, {TermKey::PageDown, "\x1b[U"}, {TermKey::Left, "\x1b[D"},
        {TermKey::Up, "\x1b[A"},     {TermKey::Right, "\x1b[C"},    {TermKey::Down, "\x1b[B"},
        {TermKey::Delete, "\x1b[P"},
    };
    for (const auto& [key, bytes] : keys) EXPECT_EQ(TermKeyBytes(key), bytes);
    for (int b = 0; b < 256; ++b) {
        // Bytes 8, 9, 10 and 13 are expected to be refused, as is everything from 128 up.
        // Backspace, Tab and Enter have their own bytes in the table above; Tab, for one, sends a
        // sequence and not byte 9.
        bool expected = (b >= 32 && b <= 127) || b == 3 || b == 17 || b == 19;
        EXPECT_EQ(TermSendsTypedByte(static_cast<unsigned char>(b)), expected) << b;
    }
}
