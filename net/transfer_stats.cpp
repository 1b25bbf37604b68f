/*
 * Turns transfer figures into display text, estimates and the measures of the project bar. The
 * functions keep no state, and limit their input first so that no division is by zero.
 */
#include "net/transfer_stats.h"

#include <cstdio>

namespace sl {

// 3725 seconds give "1:02:05", 75 give "1:15" and 5 give ":05"; negative input counts as 0.
std::string TransferTimeText(long seconds) {
    if (seconds < 0) seconds = 0;
    char buf[48];
    std::string text;
    if (seconds >= 3600) {
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
        text = buf;
        // Eight characters are enough up to 99:59:59.
        if (text.size() > 8) text.resize(8);
    } else if (seconds >= 60) {
        std::snprintf(buf, sizeof buf, "%ld:%02ld", seconds / 60, seconds % 60);
        text = buf;
        if (text.size() > 5) text.resize(5);
    } else {
        std::snprintf(buf, sizeof buf, ":%02ld", seconds);
        text = buf;
    }
    return text;
}

std::string BitRateText(long bytesPerSecond) {
    long r = bytesPerSecond < 1 ? 1 : bytesPerSecond;
    long long b = 8LL * r;
    char buf[48];
    // Digits are cut, not rounded: 3600 bytes are 28800 bits, shown as "28.8k"; 200 bytes give
    // "1,600" and 100 give "800".
    if (b >= 10000)
        std::snprintf(buf, sizeof buf, "%lld.%lldk", b / 1000, (b % 1000) / 100);
    else if (b >= 1000)
        std::snprintf(buf, sizeof buf, "%lld,%03lld", b / 1000, b % 1000);
    else
        std::snprintf(buf, sizeof buf, "%lld", b);
    return buf;
}

long EstimateSeconds(long files, long bytes, long rate, long overheadSeconds) {
    if (rate < 1) rate = 1;
    return bytes / rate + files * overheadSeconds;
}

long PercentComplete(long totalBytes, long bytesRemaining) {
    // Nothing to send counts as complete.
    if (totalBytes <= 0) return 100;
    if (bytesRemaining < 0) bytesRemaining = 0;
    if (bytesRemaining > totalBytes) bytesRemaining = totalBytes;
    // Rounds down, so 100 appears only when nothing remains. The product is taken in long long
    // because long may have just 32 bits.
    return static_cast<long>((static_cast<long long>(totalBytes - bytesRemaining) * 100) / totalBytes);
}

ProjectBarPicture ProjectBarFill(long total, long done, long width) {
    if (total < 1) total = 1;
    if (done < 1) done = 1;
    if (done > total) done = total;
    ProjectBarPicture p;
    p.clearFirst = done == 1;
    // 50 of 200 on a width of 120 fills 30; a finished transfer takes the exact width.
    p.fillWidth = done < total ? static_cast<long>(static_cast<long long>(done) * width / total) : width;
    p.filled = p.fillWidth > 2;
    return p;
}

}  // namespace sl
