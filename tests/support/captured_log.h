// A log installed for one test in its own temp directory and read back as
// (kind, text) pairs.
#pragma once

#include "base/clog.h"
#include "support/sandbox.h"

#include <string>
#include <vector>

namespace sl::test {

struct LogLine {
    int kind;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

class CapturedLog {
public:
    CapturedLog() : log_(kProductName, box_.path("korbinet.log")) { InstallLog(&log_); }
    ~CapturedLog() { InstallLog(nullptr); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<LogLine> lines() const {
        std::vector<LogLine> out;
        std::string all = ReadWholeFile(box_.path("korbinet.log"));
        std::size_t at = 0;
        while (at < all.size()) {
            std::size_t end = all.find("\r\n", at);
            if (end == std::string::npos) end = all.size();
            std::string line = all.substr(at, end - at);
            // The kind digit and the time stamp take the first 21 characters.
            if (line.size() >= 21) out.push_back({line[0] - '0', line.substr(21)});
            at = end + 2;
        }
        return out;
    }
    // The lines of one class (1 error, 2 warning, 4 status).
    std::vector<std::string> texts(int kind) const {
        std::vector<std::string> out;
        for (const LogLine& l : lines())
            if (l.kind == kind) out.push_back(l.text);
        return out;
    }
    void clear() { log_.StartNew(); }

private:
    Sandbox box_;
    CLog log_;
};

}  // namespace sl::test
