/*
 * Turns a log file into entries. ReadLogFile cuts the bytes into lines, LogLineVisible filters
 * them by their first character, and ParseLogLine splits the remaining ones into class, file,
 * position and text. Entries are appended; the caller's vector is not cleared.
 */
#include "base/log_reader.h"

#include "base/bfile.h"

#include <cstdlib>

namespace sl {

bool LogLineVisible(char classDigit, int level) {
    if (level == 0) return classDigit <= '2';
    if (level == 1) return classDigit <= '4';
    return true;
}

LogEntry ParseLogLine(const std::string& line) {
    LogEntry e;
    e.kind = line.empty() ? 0 : line[0] - '0';
    auto filePos = line.find("File:");
    auto posPos = line.find("Pos:");
    // The distance test keeps nameEnd from falling below nameStart. In "File: a.htm Pos: 12 Bad"
    // the name runs from 6 to 11, the number starts at 17 and the text is "Bad".
    if (filePos != std::string::npos && posPos != std::string::npos && posPos > filePos + 6) {
        std::size_t nameStart = filePos + 6;
        std::size_t nameEnd = posPos - 1;  // the space before "Pos:"
        e.file = nameEnd > nameStart ? line.substr(nameStart, nameEnd - nameStart) : std::string();
        std::size_t numberStart = posPos + 5;
        // A line that ends right after "Pos:" puts numberStart one past the terminator; position
        // then stays -1.
        if (numberStart <= line.size()) {
            e.position = std::strtol(line.c_str() + numberStart, nullptr, 10);
            std::size_t space = line.find(' ', numberStart);
            e.text = space == std::string::npos ? std::string() : line.substr(space + 1);
        }
        if (e.file.empty()) e.position = -1;
        return e;
    }
    // Without a file and position the first 21 characters are left out of the text.
    e.text = line.size() > 21 ? line.substr(21) : std::string();
    return e;
}

bool ReadLogFile(const std::string& path, int level, std::vector<LogEntry>& entries) {
    BFile f(path, O_RDONLY);
    if (!f.isOpen()) return false;
    std::string line;
    char buf[kLogReadLine + 1];
    for (;;) {
        // A line is at most 2047 characters; the rest of a longer line
        // follows as lines of its own.
        std::size_t got = 0;
        // Tells an empty line from the end of the file, since both leave `got` at 0.
        bool ended = false;
        while (got < kLogReadLine) {
            char c;
            if (f.read(&c, 1) != 1) break;
            if (c == '\n') {
                ended = true;
                break;
            }
            buf[got++] = c;
        }
        // A last line without LF has characters in the buffer and is still handled.
        if (got == 0 && !ended) break;
        line.assign(buf, got);
        if (ended && !line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!LogLineVisible(line[0], level)) continue;
        entries.push_back(ParseLogLine(line));
    }
    return true;
}

}  // namespace sl
