// Reads the message log back as the message window shows it: filtered by
// level, with the file name and byte position of "File: %s Pos: %ld " lines.
#pragma once

#include <string>
#include <vector>

namespace sl {

constexpr std::size_t kLogReadLine = 2047;

struct LogEntry {
    int kind = 0;  // the class digit of the line
    std::string text;  // what the window shows
    std::string file;  // empty: none
    long position = -1;  // -1: none
};

// True when a line of class `classDigit` ('1'..'8') shows at the level
// (0: errors and warnings, 1: adds status, other values: everything).
[[nodiscard]] bool LogLineVisible(char classDigit, int level);
// Parses one line (without its line end) into an entry.
[[nodiscard]] LogEntry ParseLogLine(const std::string& line);
// Reads the file; false when it cannot be opened.
[[nodiscard]] bool ReadLogFile(const std::string& path, int level, std::vector<LogEntry>& entries);

}  // namespace sl
