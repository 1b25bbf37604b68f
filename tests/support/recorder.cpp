#include "support/recorder.h"

#include "support/sandbox.h"
#include "platform/dir_list.h"
#include "platform/process_list.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace sl::test {

std::string RecorderProgram() { return std::string(SITELOOM_BINARY_DIR) + "/tests/argv_recorder"; }

std::string CopyOfRecorder(const std::string& directory, const std::string& name) {
    std::string dir = directory.empty() || directory.back() == '/' ? directory : directory + "/";
    std::string path = dir + name;
    ::mkdir(dir.c_str(), 0700);
    if (!WriteWholeFile(path, ReadWholeFile(RecorderProgram())) || ::chmod(path.c_str(), 0755) != 0) return {};
    return path;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

RecorderRecords::RecorderRecords(const std::string& directory) : dir_(directory) {
    if (const char* p = std::getenv("SITELOOM_RECORD_DIR")) {
        previous_ = p;
        hadPrevious_ = true;
    }
    ::setenv("SITELOOM_RECORD_DIR", dir_.c_str(), 1);
}

RecorderRecords::~RecorderRecords() {
    EndAll();
    if (hadPrevious_) ::setenv("SITELOOM_RECORD_DIR", previous_.c_str(), 1);
    else ::unsetenv("SITELOOM_RECORD_DIR");
}

std::map<pid_t, std::vector<std::string>> RecorderRecords::Started() const {
    std::map<pid_t, std::vector<std::string>> out;
    DirList list(dir_);
    for (const DirEntry& e : list) {
        const std::string& name = e.name;
        if (name.size() < 6 || name.compare(name.size() - 5, 5, ".args") != 0) continue;
        pid_t pid = static_cast<pid_t>(std::atol(name.c_str()));
        std::string bytes = ReadWholeFile(dir_ + "/" + name);
        std::vector<std::string> args;
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t nul = bytes.find('\0', start);
            if (nul == std::string::npos) nul = bytes.size();
            args.push_back(bytes.substr(start, nul - start));
            start = nul + 1;
        }
        out[pid] = args;
    }
    return out;
}

std::map<pid_t, std::vector<std::string>> RecorderRecords::WaitForStarts(std::size_t count, int timeoutMs) const {
    std::map<pid_t, std::vector<std::string>> seen;
    WaitUntil([&] { return (seen = Started()).size() >= count; }, timeoutMs);
    return seen;
}

std::string RecorderRecords::Notices(pid_t pid) const {
    return ReadWholeFile(dir_ + "/" + std::to_string(pid) + ".notices");
}

void RecorderRecords::EndAll() {
    for (const auto& [pid, args] : Started()) {
        // Only a process that still runs the helper (a PID can be reused).
        std::string exe = ExecutableOfProcess(pid);
        if (exe.empty() || (exe.find("argv_recorder") == std::string::npos && exe.find("/zerkel") == std::string::npos)) {
            int status;
            ::waitpid(pid, &status, WNOHANG);
            continue;
        }
        if (::kill(pid, SIGTERM) == 0) {
            int status;
            ::waitpid(pid, &status, 0);
        }
    }
}

}  // namespace sl::test
