/*
 * Measures how much of a run went on drains. The constructor notes the clock and the drain
 * counter, and Note() subtracts both from their present values, so the object must be created
 * before the work it measures.
 */
#include "publish/drain_share.h"

#include "base/clog.h"
#include "net/net_settings.h"

#include <cstdio>

namespace sl {

DrainShare::DrainShare() : started_(std::chrono::steady_clock::now()), drainedBefore_(DrainedMilliseconds()) {}

std::string DrainShare::Note() const {
    const long long total =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
    const long long drained = DrainedMilliseconds() - drainedBefore_;
    // Exactly half is not enough: in a run of 10000 ms, 5000 ms of draining gives no note and 5001
    // ms does.
    if (total < 2000 || drained * 2 <= total) return "";
    char text[400];
    std::snprintf(text, sizeof text,
                  "Waiting for the server to fall silent took %.1f of the %.1f seconds of this upload; the wait "
                  "is \"%s\" (%ld ms) on the upload page of the preferences.",
                  static_cast<double>(drained) / 1000.0, static_cast<double>(total) / 1000.0, kDrainSettingName,
                  DrainMilliseconds());
    return text;
}

void DrainShare::Report() const {
    const std::string note = Note();
    if (!note.empty()) Log().Report(kLogStatus, "%s", note.c_str());
}

}  // namespace sl
