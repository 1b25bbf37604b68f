// The texts and figures of the transfer window's statistics.
#pragma once

#include <string>

namespace sl {

// "%ld:%02ld:%02ld" from an hour on, "%ld:%02ld" from a minute, ":%02ld" below.
[[nodiscard]] std::string TransferTimeText(long seconds);
// Bits per second of a byte rate: "28.8k", "9,600", "800".
[[nodiscard]] std::string BitRateText(long bytesPerSecond);
// bytes / rate + files x overhead seconds (the overhead accumulated so far).
[[nodiscard]] long EstimateSeconds(long files, long bytes, long rate, long overheadSeconds);
// The project's "% complete"; 100 when there is nothing to send.
[[nodiscard]] long PercentComplete(long totalBytes, long bytesRemaining);

// The project bar for a bar of `width` pixels.
struct ProjectBarPicture {
    bool clearFirst = false;  // cleared to light grey before drawing
    bool filled = false;  // sunken frame and grey fill drawn
    long fillWidth = 0;
};
[[nodiscard]] ProjectBarPicture ProjectBarFill(long total, long done, long width);

}  // namespace sl
