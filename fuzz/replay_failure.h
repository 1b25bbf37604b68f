// When a replayed input makes the target crash or a sanitizer stop it, the
// replay names that input on standard error before the program ends.
#pragma once

#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SITELOOM_REPLAY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define SITELOOM_REPLAY_SANITIZED 1
#endif
#endif
#ifdef SITELOOM_REPLAY_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace sl::fuzz {

// The line written when the replay dies; set up before each input, so that
// nothing has to be built while the program is failing.
inline char failureLine[4200] = "";

inline void WriteFailureLine() {
    if (failureLine[0]) {
        const ssize_t written = ::write(2, failureLine, std::strlen(failureLine));
        (void)written;
        failureLine[0] = '\0';
    }
}

inline void OnFatalSignal(int signal) {
    WriteFailureLine();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Installs the report: under the sanitizers their death callback (their own
// signal handlers stay in place), otherwise handlers of the signals a crash
// raises.
inline void NameFailingInputs() {
#ifdef SITELOOM_REPLAY_SANITIZED
    __sanitizer_set_death_callback(WriteFailureLine);
#else
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(s, OnFatalSignal);
#endif
}

// Names one input for the time it is being fed: its file and, for a changed
// copy of it, how it was changed.
class ReplayingInput {
public:
    explicit ReplayingInput(const std::string& path, const std::string& change = {}) {
        const std::string line = "replay: failing input " + path + (change.empty() ? "" : " (" + change + ")") + "\n";
        std::strncpy(failureLine, line.c_str(), sizeof failureLine - 1);
        failureLine[sizeof failureLine - 1] = '\0';
    }
    ~ReplayingInput() { failureLine[0] = '\0'; }
    ReplayingInput(const ReplayingInput&) = delete;
    ReplayingInput& operator=(const ReplayingInput&) = delete;
};

}  // namespace sl::fuzz
