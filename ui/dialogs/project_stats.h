// The project statistics "IDD_PROJECTSTATS": 100 project name, 101 project
// file, 102 project directory, 103 "Created on", 104 "Last accessed on",
// 105 "Last uploaded on", 106 the number of files, 107 their total size,
// 110, 111, 112 the upload times at 14.4k, 28.8k and 56k, and the time in
// use as hours (108) and minutes (109), which OK stores.
#pragma once

#include <ctime>
#include <string>

class QWidget;

namespace sl {
class CDoc;
}

namespace sl::ui {

// "%02ld:%02ld:%02ld": hours, minutes past the hour, seconds.
std::string ElapsedText(long seconds);
// The platform's time text ("Wed Jun 30 21:49:08 1993").
std::string TimeText(std::time_t t);

struct ProjectTotals {
    long files = 0;  // live entries that have a path
    long long bytes = 0;  // their current sizes on disk
};
ProjectTotals CountProjectFiles(const CDoc& doc);

// True when confirmed (the time in use was stored).
bool ShowProjectStatistics(QWidget* owner, CDoc& doc);

}  // namespace sl::ui
