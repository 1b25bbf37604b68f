// CTermScreen: the Telnet terminal's 80 x 28 character screen and its small
// ANSI/VT100 escape parser. Bytes from the host go through Feed() in pieces
// of any size; the parser keeps its state between pieces, so a sequence
// split across two reads is still recognised. No window here: the terminal
// view draws the cells and turns keys into bytes with TermKeyBytes().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace sl {

class CTermScreen {
public:
    static constexpr int kRows = 28;
    static constexpr int kColumns = 80;
    static constexpr int kMaxParameters = 32;

    // Attribute bits; only reverse changes the drawing.
    enum Attribute : std::uint8_t {
        kBold = 1,
        kUnderline = 2,
        kBlink = 4,
        kReverse = 8
    };

    struct Cell {
        std::uint8_t character = 0;  // 0: empty
        std::uint8_t attribute = 0;
        bool operator==(const Cell&) const = default;
    };

    CTermScreen() = default;

    // Runs every byte through the terminal.
    void Feed(const char* data, std::size_t size);
    void Feed(const std::string& bytes) { Feed(bytes.data(), bytes.size()); }

    // Called for byte 7.
    void SetBeepHandler(std::function<void()> beep) { beep_ = std::move(beep); }

    [[nodiscard]] const Cell& At(int row, int column) const {
        return cells_[static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column)];
    }
    [[nodiscard]] int cursorRow() const { return row_; }
    [[nodiscard]] int cursorColumn() const { return column_; }
    [[nodiscard]] std::uint8_t attribute() const { return attribute_; }
    // 0 normal, 1 after ESC, 2 inside a control sequence, 3 after an intermediate space.
    [[nodiscard]] int parserState() const { return state_; }

    // A row's characters, an empty cell as a space (for tests and logs).
    [[nodiscard]] std::string RowText(int row) const;
    // The row text without trailing spaces.
    [[nodiscard]] std::string TrimmedRow(int row) const;

private:
    Cell& cell(int row, int column) {
        return cells_[static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column)];
    }
    void normalByte(std::uint8_t b);
    void escapeByte(std::uint8_t b);
    void sequenceByte(std::uint8_t b);
    void finalByte(std::uint8_t b);
    void clearParameters();
    int count() const;  // the first parameter, at least 1

    void right(long n);
    void left(long n);
    void down(long n);
    void up(long n);
    void scrollUp(int lines);
    void scrollDown(int lines);
    void emptyCells(int from, int to);  // linear cell indexes, to exclusive
    void insertLines(int n);
    void deleteLines(int n);
    void deleteCharacters(int n);
    void setAttributes();

    std::array<Cell, kRows * kColumns> cells_{};
    int row_ = 0;
    int column_ = 0;
    std::uint8_t attribute_ = 0;
    int savedRow_ = 0;
    int savedColumn_ = 0;
    std::uint8_t savedAttribute_ = 0;

    int state_ = 0;
    std::array<std::uint16_t, kMaxParameters> parameters_{};
    int parameterIndex_ = 0;  // kMaxParameters: further parameters are dropped

    std::function<void()> beep_;
};

// The keys of the terminal's keyboard table.
enum class TermKey {
    Backspace,
    Tab,
    Enter,
    PageUp,
    PageDown,
    Left,
    Up,
    Right,
    Down,
    Delete
};

// The bytes a key sends.
[[nodiscard]] std::string TermKeyBytes(TermKey key);
// True when a typed character byte is sent: 32 to 127, and Ctrl+C (3),
// Ctrl+Q (17) and Ctrl+S (19).
[[nodiscard]] bool TermSendsTypedByte(unsigned char byte);

}  // namespace sl
