/*
 * Opens a Telnet connection, takes it through log-on and closes it again. Connect stores the setup
 * first, because the later stages read the host, the script steps and the time-out from it. Then
 * contact brings up the control socket, and either runScript or negotiate carries on over it. Both
 * read through WaitFor, which hands option requests to answerOption, and the traffic runs over the
 * one control socket held by io_.
 */
#include "net/telnet_session.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "base/paths.h"
#include "base/ui_services.h"
#include "net/connect_window.h"
#include "net/ctimer.h"
#include "net/host_address.h"
#include "net/host_contact.h"
#include "net/socket_errors.h"
#include "net/socket_session.h"
#include "net/transfer_progress.h"

namespace sl {
namespace {

constexpr unsigned char kIac = 255, kWill = 251, kWont = 252, kDo = 253, kDont = 254;
constexpr unsigned char kEcho = 1;

}  // namespace

bool TelnetSession::Connect(const TelnetSetup& setup, bool runLogOnScript, int port) {
    setup_ = setup;
    bool ok = false;
    {
        // The inner block ends the connect window's life before the hang-up and the return below.
        CConnectWin window(io_.ui(), kConnectTelnet, "Telnet connection");
        ok = contact(window, port) && (runLogOnScript ? runScript(window) : negotiate(window));
    }
    if (!ok) io_.HangUp();
    return ok;
}

bool TelnetSession::contact(CConnectWin& window, int port) {
    if (!EnsureSocketsStarted()) return false;
    HostAddress address;
    if (!TakeHostAddress(setup_.host.str(), port, address)) return false;
    // The scheme is checked before the look-up, so a host written for another protocol is turned
    // down with no socket opened.
    if (address.scheme != HostScheme::Plain) {
        Log().Report(kLogError | kLogBox, "The Telnet host \"%s\" names the %s:// protocol; nothing was sent",
                     setup_.host.c_str(), SchemeName(address.scheme));
        return false;
    }
    HostEntry entry;
    // The order matters: the look-up fills entry, whose address family decides which kind of
    // socket is opened, and that socket is then used to make contact. The first failure skips the
    // rest.
    return LookUpShown(window, "Telnet", address.host, entry, io_.ui()) &&
        OpenControlSocket(io_, "control socket", entry.address.family()) &&
        ContactShown(io_, window, "Contacting host:", HostForDisplay(address), entry.address, address.port);
}

bool TelnetSession::negotiate(CConnectWin& window) {
    window.SetLine1("Negotiating options...");
    window.SetLine2("");
    TelnetScriptStep firstLine;
    firstLine.sendCr = 1;
    // A first line that does not come (reported) leaves the session open
    // for the user to type: only a lost connection fails the log-on.
    (void)WaitFor(firstLine, setup_.timeout);
    return io_.IsConnected();
}

bool TelnetSession::runScript(CConnectWin& window) {
    window.SetLine1("Executing script:");
    // What is sent after a wait for a password prompt is the password.
    bool secretNext = false;
    for (const TelnetScriptStep& step : setup_.steps) {
        if (IsCancelRequested()) return false;
        const std::string text = step.text.str();
        if (text.empty() && !step.sendCr) continue;
        // Action 1 sends the text; any other value waits for it.
        if (step.action == 1) {
            if (!sendStep(text, step.sendCr, secretNext)) return false;
            secretNext = false;
        } else {
            // The prompt is matched in lower case, so "Password:" sets the flag, while a wait for
            // "login:" clears it.
            secretNext = AsciiLowerCopy(text).find("pass") != std::string::npos;
            std::string waiting = "Waiting for \"" + text + "\"";
            Log().Report(kLogStatus, "%s", waiting.c_str());
            window.SetLine2(waiting);
            if (!WaitFor(step, setup_.timeout)) return false;
        }
        io_.ui().PumpMessages();
    }
    return true;
}

bool TelnetSession::sendStep(const std::string& text, bool cr, bool secret) {
    Log().Report(kLogDetail, "SEND \"%s\"", secret ? "****" : text.c_str());
    // A sent line ends in CR LF, whereas WaitFor adds just the CR to the text it looks for.
    std::string line = cr ? text + "\r\n" : text;
    if (SendAll(io_.control(), line.data(), line.size(), io_.ui())) return true;
    // A send that stopped because of a cancel is not reported as a network error.
    if (!IsCancelRequested())
        Log().Report(kLogError | kLogBox, "%s: %s", "Network error", SocketErrorText(SocketLastError()).c_str());
    return false;
}

bool TelnetSession::WaitFor(const TelnetScriptStep& step, int seconds) {
    std::string target = step.text.str();
    if (step.sendCr) target += '\r';
    const std::size_t length = target.size();
    std::string window;
    // An empty target counts as seen at once, and nothing is read.
    bool seen = length == 0;
    CTimer timer;
    timer.Start(seconds);
    while (!seen && !IsCancelRequested()) {
        if (timer.Expired()) {
            Log().Report(kLogError | kLogBox, "Timed out waiting for response from server.");
            break;
        }
        const PollResult ready = io_.AwaitReadable(io_.control());
        if (ready == PollResult::Failed) break;
        // Nothing has arrived yet: going round again lets the loop test for a cancel and the
        // time-out.
        if (ready == PollResult::NotYet) continue;
        unsigned char byte = 0;
        const ReadResult got = io_.ReceiveByte(io_.control(), byte);
        if (got != ReadResult::Ok) {
            // The server closed the connection: the session is over.
            if (got == ReadResult::Closed) io_.LostConnection(io_.control());
            break;
        }
        if (byte == kIac && window.empty()) {
            if (!answerOption()) break;
            // An answered option starts the time-out afresh; ordinary text does not, so a host
            // that keeps talking without sending the target still times out.
            timer.Restart();
            continue;
        }
        // The window holds the last bytes received, at most as many as the target has. For
        // "login:" and the input "xlogin:", it fills up as "xlogin", then drops the "x" to take
        // the colon and matches.
        if (window.size() == length) window.erase(0, 1);
        window.push_back(static_cast<char>(byte));
        if (window == target) seen = true;
    }
    if (!window.empty()) Log().Report(kLogDetail, "RECV \"%s\"", window.c_str());
    return seen;
}

bool TelnetSession::answerOption() {
    unsigned char command = 0, option = 0;
    if (io_.ReceiveByte(io_.control(), command) != ReadResult::Ok ||
        io_.ReceiveByte(io_.control(), option) != ReadResult::Ok)
        return false;
    // The reply names the same option, and the middle byte is filled in below: DO 24 is answered
    // with 255 252 24, and WILL 3 with 255 254 3.
    unsigned char answer[3] = {kIac, 0, option};
    switch (command) {
        case kWill:
            Log().Report(kLogDetail, "Got WILL %u", option);
            // The server echoing for us is welcome; any other offer is refused.
            if (option == kEcho) return true;
            answer[1] = kDont;
            break;
        // WONT and DONT get no reply, since nothing is offered or asked that could be refused.
        case kWont: Log().Report(kLogDetail, "Got WONT %u", option); return true;
        case kDo:
            Log().Report(kLogDetail, "Got DO %u", option);
            answer[1] = kWont;
            break;
        case kDont: Log().Report(kLogDetail, "Got DONT %u", option); return true;
        default: return true;
    }
    // A refusal that does not go out shows as a failure of the next read.
    (void)SendAll(io_.control(), answer, 3, io_.ui());
    return true;
}

void TelnetSession::LogOff() {
    progress_.SetStatus("Logging off");
    // The connection is closed whether or not the host heard "bye".
    if (io_.IsConnected()) (void)io_.SendEchoed(io_.control(), "bye");
    io_.HangUp();
}

}  // namespace sl
