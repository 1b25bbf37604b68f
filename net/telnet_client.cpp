// The Telnet side of CHost: connect, log-on scripts, waiting for a text
// while refusing the server's option requests, and log-off.
#include "base/cancel.h"
#include "base/clog.h"
#include "net/chost.h"
#include "net/connect_window.h"
#include "net/net_settings.h"
#include "net/socket_errors.h"

#include <poll.h>

namespace sl {
namespace {

// Telnet command bytes: IAC introduces a command, and each of these four verbs is followed by one
// option byte.
constexpr unsigned char kIac = 255, kWill = 251, kWont = 252, kDo = 253, kDont = 254;
constexpr unsigned char kEcho = 1;

}  // namespace

// Runs every step inside one lambda, so that each early return, whether from a failure or a
// cancel, meets the same cleanup at the end. The inner block destroys the progress window before
// that cleanup tells the windows of the changed state.
bool CHost::ConnectTelnet(const TelnetSetup& setup, bool runScript, int port) {
    telnet_ = setup;
    bool ok = false;
    {
        CConnectWin win(ui_);
        win.ShowKind(kConnectTelnet);
        win.SetTitle("Telnet connection");
        ok = [&] {
            if (!EnsureSocketsStarted()) return false;
            // Drops a control connection left from an earlier session before its descriptor is
            // overwritten.
            closeSocket(control_);
            control_ = CreateTcpSocket();
            if (control_ < 0) {
                Log().Report(kLogError | kLogBox, "%s: %s", "Unable to create control socket", SocketErrorText(SocketLastError()).c_str());
                return false;
            }
            if (BindAny(control_, 0) < 0) {
                Log().Report(kLogError | kLogBox, "%s: %s", "Unable to bind control socket", SocketErrorText(SocketLastError()).c_str());
                return false;
            }
            const std::string host = setup.host.str();
            Log().Report(kLogStatus, "Looking up Telnet host: \"%s\"", host.c_str());
            win.SetLine1("Looking up host:");
            win.SetLine2(host);
            HostEntry entry;
            if (!findHost(host, entry)) return false;
            std::string at = DottedText(entry.address);
            Log().Report(kLogStatus, "Host address = %s @ %s", entry.officialName.c_str(), at.c_str());
            Log().Report(kLogStatus, "Contacting host");
            win.SetLine1("Contacting host:");
            win.SetLine2(host + " @ " + at);
            if (ConnectWait(control_, entry.address, port, ui_) < 0) {
                if (!IsCancelRequested())
                    Log().Report(kLogError | kLogBox, "%s: %s", "Unable to contact host", SocketErrorText(SocketLastError()).c_str());
                return false;
            }
            Log().Report(kLogStatus, "Host contacted");
            if (!runScript) {
                win.SetLine1("Negotiating options...");
                win.SetLine2("");
                // Without a script there is no text to wait for, so a lone CR serves as the
                // target: WaitFor answers the option requests that come before the server's first
                // CR. Its result is ignored, because a server that sends no CR can still be used;
                // what counts is whether the connection survived.
                TelnetScriptStep firstLine;
                firstLine.sendCr = 1;
                WaitFor(firstLine, setup.timeout);
                return IsConnected();
            }
            win.SetLine1("Executing script:");
            for (const TelnetScriptStep& step : setup.steps) {
                if (IsCancelRequested()) return false;
                const std::string text = step.text.str();
                // A step with neither text nor CR has nothing to send or to wait for.
                if (text.empty() && !step.sendCr) continue;
                // Action 1 sends; any other value waits. The CR flag differs between the two: a
                // sent text gets CR LF, while an awaited text gets only CR.
                if (step.action == 1) {
                    Log().Report(kLogDetail, "SEND \"%s\"", text.c_str());
                    std::string line = step.sendCr ? text + "\r\n" : text;
                    if (SendAll(control_, line.data(), line.size(), ui_) != static_cast<long>(line.size())) {
                        if (!IsCancelRequested())
                            Log().Report(kLogError | kLogBox, "%s: %s", "Network error", SocketErrorText(SocketLastError()).c_str());
                        return false;
                    }
                } else {
                    std::string waiting = "Waiting for \"" + text + "\"";
                    Log().Report(kLogStatus, "%s", waiting.c_str());
                    win.SetLine2(waiting);
                    if (!WaitFor(step, setup.timeout)) return false;
                }
                ui_.PumpMessages();
            }
            return true;
        }();
    }
    // The connection may have been closed already during a wait, hence the test of control_ as
    // well as of the result.
    if (!ok && control_ >= 0) {
        closeSocket(control_);
        ui_.SessionStateChanged();
    }
    return ok;
}

// Compares the most recent bytes with the target, keeping no more of them than the target is long.
// The match is exact, including case, and may start anywhere in the stream. Bytes after the match
// are not read here, so they remain for the next step.
bool CHost::WaitFor(const TelnetScriptStep& step, int seconds) {
    std::string target = step.text.str();
    if (step.sendCr) target += '\r';
    const std::size_t length = target.size();
    std::string window;
    // An empty target counts as seen at once, without reading anything.
    bool seen = length == 0;
    CTimer timer;
    timer.Start(seconds);
    while (!seen && !IsCancelRequested()) {
        if (timer.Expired()) {
            Log().Report(kLogError | kLogBox, "Timed out waiting for response from server.");
            break;
        }
        int ready = PollFor(control_, POLLIN, kWaitSliceMilliseconds);
        if (ready < 0) {
            if (!IsCancelRequested())
                Log().Report(kLogError | kLogBox, "%s: %s", "Socket select error", SocketErrorText(SocketLastError()).c_str());
            break;
        }
        if (ready == 0) {
            ui_.PumpMessages();
            continue;
        }
        unsigned char byte = 0;
        int n = ReceiveByte(control_, byte);
        if (n != 1) {
            // The server closed the connection: the session is over.
            if (n == 0) lostConnection(control_);
            break;
        }
        if (byte == kIac && window.empty()) {
            unsigned char command = 0, option = 0;
            if (ReceiveByte(control_, command) != 1 || ReceiveByte(control_, option) != 1) break;
            // The reply repeats the option byte; the verb in the middle is filled in by the case
            // that answers.
            unsigned char answer[3] = {kIac, 0, option};
            switch (command) {
                case kWill:
                    // An offer to echo gets no reply, any other offer gets DONT: WILL 3 is
                    // answered with 255 254 3.
                    Log().Report(kLogDetail, "Got WILL %u", option);
                    // The server echoing for us is welcome; any other offer is refused.
                    if (option != kEcho) {
                        answer[1] = kDont;
                        SendAll(control_, answer, 3, ui_);
                    }
                    break;
                case kWont: Log().Report(kLogDetail, "Got WONT %u", option); break;
                // Every request to enable an option on this side is refused, echo included: DO 24
                // is answered with 255 252 24.
                case kDo:
                    Log().Report(kLogDetail, "Got DO %u", option);
                    answer[1] = kWont;
                    SendAll(control_, answer, 3, ui_);
                    break;
                case kDont: Log().Report(kLogDetail, "Got DONT %u", option); break;
                default: break;
            }
            // An option command gives the server the full time again, so a long negotiation does
            // not use up the wait for the text. Ordinary bytes do not restart the timer.
            timer.Restart();
            continue;
        }
        if (window.size() < length) {
            window.push_back(static_cast<char>(byte));
        } else {
            // Slides the window by one byte. With the target "login:" and the input "\nlogin:",
            // the window fills with "\nlogin"; the colon then pushes out the line feed and the
            // window equals the target.
            window.erase(0, 1);
            window.push_back(static_cast<char>(byte));
        }
        if (window == target) seen = true;
    }
    // Shows only the last bytes received, at most the length of the target, not all that the
    // server sent.
    if (!window.empty()) Log().Report(kLogDetail, "RECV \"%s\"", window.c_str());
    return seen;
}

void CHost::LogOff() {
    SetTransferStatus("Logging off");
    // The outcome of the farewell is ignored, as the connection is closed either way.
    if (control_ >= 0) SendEchoed(control_, "bye");
    // Tested again because the connection may have been lost and closed during the farewell; the
    // windows are then not told a second time.
    if (control_ >= 0) {
        closeSocket(control_);
        ui_.SessionStateChanged();
    }
}

}  // namespace sl
