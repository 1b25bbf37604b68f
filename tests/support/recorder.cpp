/*
 * Points programs at a record directory through the environment, then learns about them only from
 * the files they leave there. A copy's arguments are in a file named after its PID, and that PID
 * is what reading, waiting and ending all work with. The destructor ends the copies first; its
 * members put the environment back after that, because members are destroyed after the
 * destructor's body.
 */
#include "support/recorder.h"

#include "support/peer_process.h"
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
    // An empty directory stays empty, so the copy then lands in the current directory and not in
    // "/".
    std::string dir = directory.empty() || directory.back() == '/' ? directory : directory + "/";
    std::string path = dir + name;
    ::mkdir(dir.c_str(), 0700);
    // The copy is written as plain data, so it needs the chmod before it can be started. An empty
    // result means that the write or the chmod failed.
    if (!WriteWholeFile(path, ReadWholeFile(RecorderProgram())) || ::chmod(path.c_str(), 0755) != 0) return {};
    return path;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The condition is tested before the clock, so it runs at least once even with a timeout
        // of 0.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

RecorderRecords::SetVariable::SetVariable(const char* variable, const std::string& value) : name(variable) {
    if (const char* p = std::getenv(name)) {
        // The value is copied before setenv replaces it. hadPrevious tells a variable that was
        // empty from one that was not set.
        previous = p;
        hadPrevious = true;
    }
    ::setenv(name, value.c_str(), 1);
}

RecorderRecords::SetVariable::~SetVariable() {
    if (hadPrevious)
        ::setenv(name, previous.c_str(), 1);
    else
        ::unsetenv(name);
}

RecorderRecords::RecorderRecords(const std::string& directory)
    : dir_(directory), recordDir_("SITELOOM_RECORD_DIR", directory), marker_(kPeerMarkerVariable, BuildTreeMarker()) {}

RecorderRecords::~RecorderRecords() { EndAll(); }

std::map<pid_t, std::vector<std::string>> RecorderRecords::Started() const {
    std::map<pid_t, std::vector<std::string>> out;
    DirList list(dir_);
    for (const DirEntry& e : list) {
        const std::string& name = e.name;
        // Six characters are the least that leave one before ".args".
        if (name.size() < 6 || name.compare(name.size() - 5, 5, ".args") != 0) continue;
        // atol stops at the dot: "4711.args" gives 4711.
        pid_t pid = static_cast<pid_t>(std::atol(name.c_str()));
        std::string bytes = ReadWholeFile(dir_ + "/" + name);
        std::vector<std::string> args;
        std::size_t start = 0;
        // Each NUL ends one argument, so "a\0\0b\0" gives "a", "" and "b". Last bytes without a
        // NUL still count as an argument.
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
    // After a timeout `seen` holds the last poll's records, possibly fewer than `count`.
    WaitUntil([&] { return (seen = Started()).size() >= count; }, timeoutMs);
    return seen;
}

std::string RecorderRecords::Notices(pid_t pid) const {
    return ReadWholeFile(dir_ + "/" + std::to_string(pid) + ".notices");
}

namespace {

bool RunsTheRecorder(pid_t pid) {
    const std::string exe = ExecutableOfProcess(pid);
    return !exe.empty() && (exe.find("argv_recorder") != std::string::npos || exe.find("/zerkel") != std::string::npos);
}

}  // namespace

void RecorderRecords::EndAll() {
    for (const auto& [pid, args] : Started()) {
        // Only a process that still runs the helper (a PID can be reused).
        if (!RunsTheRecorder(pid)) {
            // Collects the process if it was a child that has ended; WNOHANG keeps this from
            // blocking on one still running.
            int status;
            ::waitpid(pid, &status, WNOHANG);
            continue;
        }
        (void)EndProcess(pid);
    }
    // Copies that were started but have not recorded yet.
    for (pid_t pid : ProcessesWithEnvironmentEntry("SITELOOM_RECORD_DIR=" + dir_))
        if (RunsTheRecorder(pid)) (void)EndProcess(pid);
}

}  // namespace sl::test
