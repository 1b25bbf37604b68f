// Helpers of the network tests: servers started on loopback (PeerProcess), a scripted
// peer driven by the message pump, and the log of a test read back.
#pragma once

#include "base/clog.h"
#include "support/fake_ui.h"
#include "support/peer_process.h"
#include "support/sandbox.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sl::test {

// The path of a helper in tests/peers/.
std::string PeerPath(const std::string& name);

// A TCP peer on 127.0.0.1 that plays a script, one step after another, as
// far as it can each time Pump() is called (tests call it from the UI pump,
// so the client under test drives it while it waits). No threads.
class ScriptedPeer {
public:
    ScriptedPeer();
    ~ScriptedPeer();
    int port() const { return port_; }

    ScriptedPeer& Send(const std::string& bytes);
    // Waits for the next line the client sends (CR LF or LF ended).
    ScriptedPeer& ExpectLine();
    // Echoes every byte the client sends, as it comes, up to a line end.
    ScriptedPeer& EchoLine();
    ScriptedPeer& Pause(int milliseconds);
    ScriptedPeer& Close();
    ScriptedPeer& Reset();
    // Connects to the address of the client's last PORT command, binding
    // the given source address first.
    ScriptedPeer& ConnectData(const std::string& from = "127.0.0.1");
    // Connects from another address to the client's data port and waits
    // until the client has closed that connection.
    ScriptedPeer& IntrudeData(const std::string& from);
    ScriptedPeer& DataSend(const std::string& bytes);
    ScriptedPeer& DataClose();
    ScriptedPeer& DataReset();
    // Reads the data connection until the client closes it.
    ScriptedPeer& DataReceiveAll();

    void Pump();
    bool finished() const { return step_ >= steps_.size(); }

    std::vector<std::string> lines;  // the client's lines, without line ends
    std::string received;  // every byte the client sent on the connection
    std::string dataReceived;
    bool intruderClosed = false;

private:
    struct Step {
        int kind;
        std::string text;
        int milliseconds = 0;
    };
    bool runStep(Step& s);
    void readControl();
    ScriptedPeer& add(int kind, const std::string& text = {}, int ms = 0);

    int listen_ = -1;
    int conn_ = -1;
    int data_ = -1;
    int intruder_ = -1;
    int port_ = 0;
    std::vector<Step> steps_;
    std::size_t step_ = 0;
    std::size_t linesTaken_ = 0;
    std::size_t echoed_ = 0;
    std::string partial_;
    bool stepStarted_ = false;
    std::chrono::steady_clock::time_point stepStart_;
};

// Installs a log in the sandbox for one test and reads it back.
class LogCapture {
public:
    LogCapture(const Sandbox& box, UiServices& ui);
    ~LogCapture();
    // Every line as "K text" (K the class digit).
    std::vector<std::string> Lines() const;
    bool Has(const std::string& kindAndText) const;
    // Lines whose text contains the fragment.
    std::vector<std::string> Matching(const std::string& fragment) const;
    std::string path;

private:
    std::unique_ptr<CLog> log_;
};

// The names in a directory, sorted (a download's scratch files show here).
std::vector<std::string> FilesIn(const std::string& directory);

// Pumps until the condition holds or the deadline passes.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               const std::function<void()>& pump = {});

}  // namespace sl::test
