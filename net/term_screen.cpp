/*
 * Turns the host's byte stream into a grid of character cells with a cursor. Feed hands each byte
 * to the handler for the current parser state: plain text goes into cells, while escape sequences
 * collect parameters until a final byte acts on them. Relative cursor moves go through right,
 * left, down and up, which wrap at the line ends and scroll at the top and bottom, so the cursor
 * stays inside the grid. Erasing and shifting treat the cells as one linear run, row after row.
 * The two functions at the end serve the other direction, from keyboard to host, and use no screen
 * state.
 */
#include "net/term_screen.h"

#include <algorithm>
#include <cstring>

namespace sl {
namespace {
constexpr int kCells = CTermScreen::kRows * CTermScreen::kColumns;
constexpr std::uint8_t kEscape = 27;
}  // namespace

void CTermScreen::Feed(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        auto b = static_cast<std::uint8_t>(data[i]);
        // For ESC [ 2 J the state goes 0, 1, 2, 2 and back to 0 once the J has been carried out.
        switch (state_) {
            case 0: normalByte(b); break;
            case 1: escapeByte(b); break;
            case 2: sequenceByte(b); break;
            default:
                // The byte after an intermediate space ends the sequence unseen.
                state_ = 0;
                clearParameters();
                break;
        }
    }
}

void CTermScreen::normalByte(std::uint8_t b) {
    if (b == kEscape) {
        state_ = 1;
        return;
    }
    switch (b) {
        case 7:
            if (beep_) beep_();
            return;
        case 8:
            cell(row_, column_) = Cell{};
            left(1);
            return;
        // Moves to the next multiple of 8: from column 5 it is 3 cells, to column 8. From column
        // 79 it is 1 cell, which wraps to the start of the next row.
        case 9: right((column_ / 8 + 1) * 8 - column_); return;
        case 13: column_ = 0; return;
        case 10:
        case 11:
        // The column is kept; the host has to send a CR as well to reach the start of the line.
        case 12: down(1); return;
        default: break;
    }
    if (b < 32 || b > 127) return;  // other control bytes and the upper half are not shown
    cell(row_, column_) = Cell{b, attribute_};
    // Writing in column 79 wraps at once, and on the last row that scrolls the screen.
    right(1);
}

void CTermScreen::escapeByte(std::uint8_t b) {
    // Most escapes are complete after this one byte, so the parser returns to normal text unless
    // the "[" case below moves it on.
    state_ = 0;
    switch (b) {
        case '[':
            state_ = 2;
            clearParameters();
            return;
        case '7':
            savedRow_ = row_;
            savedColumn_ = column_;
            savedAttribute_ = attribute_;
            return;
        case '8':
            // With no earlier save, this goes to the top left with no attributes, the initial
            // values of the saved fields.
            row_ = savedRow_;
            column_ = savedColumn_;
            attribute_ = savedAttribute_;
            return;
        case 'D': down(1); return;
        case 'E':
            column_ = 0;
            down(1);
            return;
        case 'M': up(1); return;
        case 'c': emptyCells(0, kCells); return;
        default: return;
    }
}

// Gathers a control sequence. For "12;5H" the digits build 12 in the first parameter, the
// semicolon moves on, 5 goes into the second, and H puts the cursor at row 11, column 4, counted
// from 0.
void CTermScreen::sequenceByte(std::uint8_t b) {
    if (b >= '0' && b <= '9') {
        if (parameterIndex_ < kMaxParameters) {
            auto& p = parameters_[static_cast<std::size_t>(parameterIndex_)];
            // Parameters are 16-bit; a longer number stays at the largest value.
            p = static_cast<std::uint16_t>(std::min<long>(65535, p * 10L + (b - '0')));
        }
        return;
    }
    if (b == ';') {
        if (parameterIndex_ < kMaxParameters) ++parameterIndex_;
        return;
    }
    // The mark is skipped, so the sequence is handled as if it were not there.
    if (b == '?') return;
    if (b == ' ') {
        state_ = 3;
        return;
    }
    // The final byte reads the parameters, so they are cleared after it.
    finalByte(b);
    state_ = 0;
    clearParameters();
}

void CTermScreen::finalByte(std::uint8_t b) {
    const int here = row_ * kColumns + column_;
    const int p1 = parameters_[0];
    switch (b) {
        case 'A': up(count()); break;
        case 'B': down(count()); break;
        case 'C': right(count()); break;
        case 'D': left(count()); break;
        case 'H':
        case 'f': {
            // The host counts from 1, and a missing or zero parameter means 1. "40;100H" is held
            // to the last cell, row 27 and column 79.
            int r = parameters_[0] ? parameters_[0] : 1;
            int c = parameters_[1] ? parameters_[1] : 1;
            row_ = std::min(r - 1, kRows - 1);
            column_ = std::min(c - 1, kColumns - 1);
            break;
        }
        case 'J':
            if (p1 == 0)
                emptyCells(here, kCells);
            else if (p1 == 1)
                emptyCells(0, here);
            else if (p1 == 2)
                emptyCells(0, kCells);
            break;
        case 'K': {
            // At row 2, column 10, start is 160 and here is 170: parameter 0 empties cells 170 to
            // 239, 1 empties 160 to 170, and 2 the whole row.
            const int start = row_ * kColumns;
            if (p1 == 0)
                emptyCells(here, start + kColumns);
            else if (p1 == 1)
                emptyCells(start, here + 1);
            else if (p1 == 2)
                emptyCells(start, start + kColumns);
            break;
        }
        case 'L': insertLines(count()); break;
        case 'M': deleteLines(count()); break;
        case 'P': deleteCharacters(count()); break;
        case 'm': setAttributes(); break;
        default: break;  // g, h, i, l, r and every other final byte: ignored
    }
}

void CTermScreen::clearParameters() {
    // Zero also stands for a parameter that was not given, which is why count and the cursor
    // positioning turn it into 1.
    parameters_.fill(0);
    parameterIndex_ = 0;
}

int CTermScreen::count() const { return parameters_[0] ? parameters_[0] : 1; }

void CTermScreen::right(long n) {
    // From column 78, 5 to the right gives 83: column 3, one row down.
    long pos = column_ + n;
    column_ = static_cast<int>(pos % kColumns);
    down(pos / kColumns);
}

void CTermScreen::left(long n) {
    long pos = column_ - n;
    if (pos >= 0) {
        column_ = static_cast<int>(pos);
        return;
    }
    // Rounds up to whole rows. From column 2, 5 to the left gives -3: one row up, column 77.
    long lines = (-pos + kColumns - 1) / kColumns;
    column_ = static_cast<int>(pos + lines * kColumns);
    up(lines);
}

void CTermScreen::down(long n) {
    if (n <= 0) return;
    if (row_ + n < kRows) {
        row_ += static_cast<int>(n);
        return;
    }
    // What does not fit becomes scrolling: from row 26, 3 down ends on row 27 and scrolls 2 lines.
    // The limit of kRows below keeps the number of cells scrollUp moves from going negative.
    long lines = row_ + n - (kRows - 1);
    row_ = kRows - 1;
    scrollUp(static_cast<int>(std::min<long>(lines, kRows)));
}

void CTermScreen::up(long n) {
    if (n <= 0) return;
    if (row_ - n >= 0) {
        row_ -= static_cast<int>(n);
        return;
    }
    // The mirror of down: from row 1, 4 up ends on row 0 and scrolls 3 lines.
    long lines = n - row_;
    row_ = 0;
    scrollDown(static_cast<int>(std::min<long>(lines, kRows)));
}

void CTermScreen::scrollUp(int lines) {
    // The top lines are lost; empty lines enter at the bottom.
    const int keep = (kRows - lines) * kColumns;
    // The two ranges can overlap, hence memmove. With lines equal to kRows nothing moves and the
    // whole screen is emptied.
    std::memmove(cells_.data(), cells_.data() + lines * kColumns, static_cast<std::size_t>(keep) * sizeof(Cell));
    emptyCells(keep, kCells);
}

void CTermScreen::scrollDown(int lines) {
    // The bottom lines are lost; empty lines enter at the top.
    const int keep = (kRows - lines) * kColumns;
    std::memmove(cells_.data() + lines * kColumns, cells_.data(), static_cast<std::size_t>(keep) * sizeof(Cell));
    emptyCells(0, lines * kColumns);
}

void CTermScreen::emptyCells(int from, int to) {
    from = std::clamp(from, 0, kCells);
    // The end is never below the start, so a reversed range empties nothing.
    to = std::clamp(to, from, kCells);
    std::fill(cells_.begin() + from, cells_.begin() + to, Cell{});
}

void CTermScreen::insertLines(int n) {
    // No more lines than those from the cursor row down: on row 25, a count of 10 becomes 3,
    // nothing is moved and rows 25 to 27 are emptied.
    n = std::min(n, kRows - row_);
    const int start = row_ * kColumns;
    const int moved = (kRows - row_ - n) * kColumns;
    std::memmove(cells_.data() + start + n * kColumns, cells_.data() + start,
                 static_cast<std::size_t>(moved) * sizeof(Cell));
    emptyCells(start, start + n * kColumns);
}

void CTermScreen::deleteLines(int n) {
    n = std::min(n, kRows - row_);
    const int start = row_ * kColumns;
    // On row 10 with n of 2, rows 12 to 27 move up to 10 to 25, and rows 26 and 27 are emptied.
    const int moved = (kRows - row_ - n) * kColumns;
    std::memmove(cells_.data() + start, cells_.data() + start + n * kColumns,
                 static_cast<std::size_t>(moved) * sizeof(Cell));
    emptyCells(kCells - n * kColumns, kCells);
}

void CTermScreen::deleteCharacters(int n) {
    // The rest of the screen after the cursor moves left, not only the line.
    const int here = row_ * kColumns + column_;
    // Keeps the size of the move from going negative near the end of the screen.
    n = std::min(n, kCells - here);
    std::memmove(cells_.data() + here, cells_.data() + here + n,
                 static_cast<std::size_t>(kCells - here - n) * sizeof(Cell));
    emptyCells(kCells - n, kCells);
}

void CTermScreen::setAttributes() {
    attribute_ = 0;
    // The index is that of the last parameter, so "1;7" has index 1 and two values, giving 1 + 8 =
    // 9. A bare "m" still reads one zero, and a full list stops at kMaxParameters.
    const int given = std::min(parameterIndex_ + 1, kMaxParameters);
    for (int i = 0; i < given; ++i) {
        switch (parameters_[static_cast<std::size_t>(i)]) {
            case 0: attribute_ = 0; break;
            case 1: attribute_ |= kBold; break;
            case 4: attribute_ |= kUnderline; break;
            case 5: attribute_ |= kBlink; break;
            case 7: attribute_ |= kReverse; break;
            default: break;
        }
    }
}

std::string CTermScreen::RowText(int row) const {
    std::string text(kColumns, ' ');
    for (int c = 0; c < kColumns; ++c)
        if (At(row, c).character) text[static_cast<std::size_t>(c)] = static_cast<char>(At(row, c).character);
    return text;
}

std::string CTermScreen::TrimmedRow(int row) const {
    std::string text = RowText(row);
    // On a blank row the search returns npos, and adding 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string TermKeyBytes(TermKey key) {
    switch (key) {
        case TermKey::Backspace: return "\b";
        case TermKey::Tab: return "\x1b[l";
        case TermKey::Enter: return "\r\n";
        case TermKey::PageUp: return "\x1b[V";
        case TermKey::PageDown: return "\x1b[U";
        case TermKey::Left: return "\x1b[D";
        case TermKey::Up: return "\x1b[A";
        case TermKey::Right: return "\x1b[C";
        case TermKey::Down: return "\x1b[B";
        case TermKey::Delete: return "\x1b[P";
    }
    // Reached for a value outside the listed keys, which sends nothing.
    return {};
}

bool TermSendsTypedByte(unsigned char byte) {
    // Backspace, tab and enter (8, 9 and 13) are turned down here; TermKeyBytes has their bytes.
    return (byte >= 32 && byte <= 127) || byte == 3 || byte == 17 || byte == 19;
}

}  // namespace sl
