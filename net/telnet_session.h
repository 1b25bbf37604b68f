// TelnetSession: a Telnet connection: connect with or without the setup's
// log-on script, waiting for a text while refusing the server's option
// requests, and log-off.
#pragma once

#include "base/records.h"

#include <string>

namespace sl {

class CConnectWin;
class SocketSession;
class TransferProgress;

constexpr int kTelnetPort = 23;

class TelnetSession {
public:
    TelnetSession(SocketSession& io, TransferProgress& progress) : io_(io), progress_(progress) {}

    // Connects, then runs the log-on script, or (without it) waits for the
    // first line while the options are negotiated; false after reporting
    // (the connection is then closed).
    [[nodiscard]] bool Connect(const TelnetSetup& setup, bool runScript, int port = kTelnetPort);
    // Waits for the step's text (and CR when it has one) within `seconds`,
    // answering option requests that come before any text; false after a
    // time-out (reported), a failure, the host hanging up or a cancel.
    [[nodiscard]] bool WaitFor(const TelnetScriptStep& step, int seconds);
    // Says "bye", closes the connection and tells the windows.
    void LogOff();

    [[nodiscard]] const TelnetSetup& setup() const { return setup_; }

private:
    [[nodiscard]] bool contact(CConnectWin& window, int port);
    [[nodiscard]] bool negotiate(CConnectWin& window);
    [[nodiscard]] bool runScript(CConnectWin& window);
    // A secret step (the password) shows as "****" in the log.
    [[nodiscard]] bool sendStep(const std::string& text, bool cr, bool secret);
    // After IAC: reads the command and its option and refuses what is
    // offered or asked, but the server echoing; false when the reads failed.
    [[nodiscard]] bool answerOption();

    SocketSession& io_;
    TransferProgress& progress_;
    TelnetSetup setup_;
};

}  // namespace sl
