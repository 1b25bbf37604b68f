// The message log as the message window reads it back: any file (the log is
// a text file anyone may edit or damage) gives entries the window can show.
#include "fuzz_input.h"
#include "base/log_reader.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    const std::string path = sl::fuzz::WriteInput("korbinet.log", data, size);
    std::size_t previous = 0;
    for (int level : {0, 1, 2}) {
        std::vector<sl::LogEntry> entries;
        if (!sl::ReadLogFile(path, level, entries)) std::abort();
        // A higher level shows every line a lower one shows, and more.
        if (entries.size() < previous) std::abort();
        previous = entries.size();
        for (const sl::LogEntry& e : entries) {
            if (e.text.size() > sl::kLogReadLine || e.file.size() > sl::kLogReadLine) std::abort();
            if (e.file.empty() && e.position != -1) std::abort();
        }
    }
    // Single lines, as the window parses the line under the cursor.
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        (void)sl::ParseLogLine(text.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
