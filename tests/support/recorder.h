// The argument-recording helper program as a tool in tests: where it is,
// what each started copy received, and ending the copies by PID.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sl::test {

// The built helper program.
std::string RecorderProgram();
// A private copy of it in `directory` (so that looking it up among the
// running programs finds no other test's copy); returns its path.
std::string CopyOfRecorder(const std::string& directory, const std::string& name = "argv_recorder");

// Waits for a condition, checking every few milliseconds; true when it held
// before the deadline.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Points the helper's records at a directory for the life of the object
// (through SITELOOM_RECORD_DIR, which started programs inherit) and ends
// every copy that recorded there when destroyed. Programs started meanwhile
// also carry the test-server marker (support/peer_process.h), so that the
// suite's last check finds a copy that a dying test left behind.
class RecorderRecords {
public:
    explicit RecorderRecords(const std::string& directory);
    ~RecorderRecords();
    RecorderRecords(const RecorderRecords&) = delete;
    RecorderRecords& operator=(const RecorderRecords&) = delete;

    // Every copy that has recorded so far: PID -> argument vector.
    std::map<pid_t, std::vector<std::string>> Started() const;
    // Waits until `count` copies have recorded; returns them.
    std::map<pid_t, std::vector<std::string>> WaitForStarts(std::size_t count, int timeoutMs = 5000) const;
    // The editor-link notices a windowed copy logged.
    std::string Notices(pid_t pid) const;
    // Ends every copy that recorded (by PID) and collects it.
    void EndAll();

private:
    // An environment variable set for the life of the object, then restored.
    struct SetVariable {
        SetVariable(const char* name, const std::string& value);
        ~SetVariable();
        SetVariable(const SetVariable&) = delete;
        SetVariable& operator=(const SetVariable&) = delete;
        const char* name;
        std::string previous;
        bool hadPrevious = false;
    };
    std::string dir_;
    SetVariable recordDir_;
    SetVariable marker_;
};

}  // namespace sl::test
