// Helpers of the image map tests: a log installed for one test and read
// back as (kind, text) pairs, and a picture of known size copied into place.
#pragma once

#include "app/clog.h"
#include "project/file_kinds.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sl::test {

struct MapLogLine {
    int kind;
    std::string text;
    bool operator==(const MapLogLine&) const = default;
};

class MapLog {
public:
    MapLog() : log_(kProductName, box_.path("korbinet.log")) { InstallLog(&log_); }
    ~MapLog() { InstallLog(nullptr); }
    std::vector<MapLogLine> lines() const {
        std::vector<MapLogLine> out;
        std::string all = ReadWholeFile(box_.path("korbinet.log"));
        std::size_t at = 0;
        while (at < all.size()) {
            std::size_t end = all.find("\r\n", at);
            if (end == std::string::npos) end = all.size();
            std::string line = all.substr(at, end - at);
            if (line.size() >= 21) out.push_back({line[0] - '0', line.substr(21)});
            at = end + 2;
        }
        return out;
    }
    // The lines of one class (1 error, 2 warning, 4 status).
    std::vector<std::string> texts(int kind) const {
        std::vector<std::string> out;
        for (const MapLogLine& l : lines())
            if (l.kind == kind) out.push_back(l.text);
        return out;
    }
    void clear() { log_.StartNew(); }

private:
    Sandbox box_;
    CLog log_;
};

// A real 300 x 150 GIF.
inline std::string PictureFixture() { return std::string(SITELOOM_FIXTURES) + "/images/pal8_300x150.gif"; }
inline std::string MapFixture(const std::string& name) { return std::string(SITELOOM_FIXTURES) + "/maps/" + name; }

inline std::string CopyPicture(const Sandbox& box, const std::string& name) {
    std::string to = box.path(name);
    EXPECT_TRUE(CopyFile(PictureFixture(), to));
    return to;
}

}  // namespace sl::test
