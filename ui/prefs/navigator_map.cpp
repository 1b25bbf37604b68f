/*
 * Turns a text map file into rectangles with command numbers and tells which of them hold a point.
 * Read() splits each line with nextToken(), converts the pieces with leadingNumber() and skips
 * lines that do not fit the form. Click() and MouseMoved() work on the stored list, so Read() has
 * to come first. The list keeps the file's order, which settles the command where rectangles
 * overlap.
 */
#include "ui/prefs/navigator_map.h"

#include "app/bfile.h"
#include "app/paths.h"

#include <cstdlib>
#include <fcntl.h>

namespace sl::ui {

namespace {

// Leading decimal digits (with an optional sign); none gives 0.
int leadingNumber(const std::string& token) {
    long value = 0;
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
    // Stops at the first other character: "-12px" gives -12 and "px" gives 0.
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = value * 10 + (token[i] - '0');
        if (value > 1000000000L) break;
    }
    return static_cast<int>(negative ? -value : value);
}

// The text from `pos` up to the stop character (or the end), skipping blanks first.
bool nextToken(const std::string& line, std::size_t& pos, char stop, std::string& out) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos >= line.size()) return false;
    std::size_t end = line.find(stop, pos);
    // A blank as stop also means a tab, whichever comes first. npos is the largest value, so the
    // comparison holds when either one is not found.
    if (stop == ' ') {
        std::size_t tab = line.find('\t', pos);
        if (tab < end) end = tab;
    }
    if (end == std::string::npos) end = line.size();
    out = line.substr(pos, end - pos);
    // Steps over the stop character so that the next call begins behind it, without passing the
    // end of the line.
    pos = end < line.size() ? end + 1 : end;
    // An empty piece counts as failure: in ",20" nothing stands before the comma, and Read() skips
    // that line.
    return !out.empty();
}

}  // namespace

void NavigatorRectMap::Read(const std::string& mapPath) {
    // Cleared before the file is opened, so a failed read leaves no areas from an earlier map.
    areas_.clear();
    BFile file(mapPath, O_RDONLY);
    if (!file.isOpen()) return;
    char buffer[262];
    for (;;) {
        const long n = file.readLine(buffer, 260);
        if (n <= 0) break;
        std::string line(buffer, static_cast<std::size_t>(n));
        // Lines end in CR; a last line without one keeps all its characters.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.pop_back();
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // Lower case makes the keyword test accept "RECT" as well.
        line = AsciiLowerCopy(line.substr(start));
        std::size_t pos = 0;
        std::string keyword, command, x1, y1, x2, y2;
        if (!nextToken(line, pos, ' ', keyword) || keyword != "rect") continue;
        if (!nextToken(line, pos, ' ', command)) continue;
        // "rect 101 10,20 60,45" gives command 101, left 10, top 20, right 60 and bottom 45.
        // Blanks after a comma are skipped by nextToken().
        if (!nextToken(line, pos, ',', x1) || !nextToken(line, pos, ' ', y1) || !nextToken(line, pos, ',', x2) ||
            !nextToken(line, pos, ' ', y2))
            continue;
        NavigatorArea area;
        area.command = leadingNumber(command);
        area.left = leadingNumber(x1);
        area.top = leadingNumber(y1);
        area.right = leadingNumber(x2);
        area.bottom = leadingNumber(y2);
        areas_.push_back(area);
    }
}

int NavigatorRectMap::Click(int x, int y) const {
    for (const NavigatorArea& a : areas_)
        if (a.left <= x && x < a.right && a.top <= y && y < a.bottom) return a.command;
    return 0;
}

bool NavigatorRectMap::MouseMoved(int x, int y) {
    bool changed = false;
    // The loop does not stop at the first hit, since every area needs its mark updated and
    // overlapping areas can be lit together.
    for (NavigatorArea& a : areas_) {
        const bool inside = a.left <= x && x < a.right && a.top <= y && y < a.bottom;
        if (inside != a.highlighted) changed = true;
        a.highlighted = inside;
    }
    return changed;
}

}  // namespace sl::ui
