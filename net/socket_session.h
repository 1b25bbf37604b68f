// SocketSession: the connections of one network session (the control
// connection and the data connection of a transfer) and the waits on them:
// receives, the line readers, sends, the drain. Every wait dispatches
// pending messages through UiServices and stops when a cancel is requested;
// a failure is reported once, where it happens, and nothing is reported
// after a cancel. A connection the peer ended for good is closed and the
// windows are told.
#pragma once

#include "net/socket_io.h"

#include <string>

namespace sl {

class UiServices;

// What a read on a connection came to.
enum class ReadResult {
    Ok,  // a line (or the byte) arrived
    Closed,  // the peer ended the stream
    Failed,  // a wait or receive failed (or was cancelled inside the receive)
    TimedOut,  // no complete line within the time-out (reported)
    Cancelled,  // the cancel flag ended the wait
};

// Closes a socket of a session and forgets its buffered bytes.
void CloseSessionSocket(int& socket);

class SocketSession {
public:
    explicit SocketSession(UiServices& ui) : ui_(ui) {}
    ~SocketSession();
    SocketSession(const SocketSession&) = delete;
    SocketSession& operator=(const SocketSession&) = delete;

    [[nodiscard]] UiServices& ui() const { return ui_; }

    // ---- the connections
    [[nodiscard]] bool IsConnected() const { return control_ >= 0; }
    [[nodiscard]] int control() const { return control_; }
    [[nodiscard]] int data() const { return data_; }
    // Takes over a socket as the control (data) connection, closing the old one.
    void AttachControl(int socket);
    void AttachData(int socket);
    void CloseControl() {
        CloseSessionSocket(control_);
        ends_ = {};
    }
    // The control connection's own address and its peer's, asked of the
    // system once per connection (empty while it is not connected).
    [[nodiscard]] const NetAddress& controlLocal() { return controlEnds().local; }
    [[nodiscard]] const NetAddress& controlPeer() { return controlEnds().peer; }
    void CloseData() { CloseSessionSocket(data_); }
    // Closes the control connection, when open, and tells the windows.
    void HangUp();
    // After a failure that ended the connection for good: closes it when it
    // is one of this session's and tells the windows.
    void LostConnection(int socket);

    // ---- receiving
    // One receive: the count, 0 at the end of the stream, -1 after a
    // failure (reported unless cancelled; a lost connection is closed).
    // Bytes a line read took beyond its line are handed out first.
    [[nodiscard]] int Receive(int socket, char* buffer, int size);
    [[nodiscard]] ReadResult ReceiveByte(int socket, unsigned char& byte);
    // One wait slice for data (ready at once while a line read left bytes):
    // NotYet after pumping messages, Failed after reporting (unless cancelled).
    [[nodiscard]] PollResult AwaitReadable(int socket);
    // A line without its CR and LF, cut to 255 characters. Both take the
    // socket's bytes in blocks through its line buffer and keep the bytes
    // after the line for the next read (a line read, or Receive); ReadLine
    // skips empty lines, ReadHeaderLine returns them (an HTTP header ends
    // with one).
    [[nodiscard]] ReadResult ReadLine(int socket, std::string& line, int seconds);
    [[nodiscard]] ReadResult ReadHeaderLine(int socket, std::string& line, int seconds);
    // Reports the time-out of a wait for the host (error 10060); TimedOut.
    ReadResult ReportTimeout();
    // Waits for the peer to fall silent, discarding what it sends (at most
    // kMaxReplyBytes; a peer that talks on is left to the next read), and
    // forgets the socket's buffered bytes. A TLS connection is not drained.
    void Drain(int socket);

    // ---- sending
    // Sends text and CR LF (a password or an account shows as "PASS ****"
    // or "ACCT ****" in the log).
    [[nodiscard]] bool SendLine(int socket, const std::string& text);
    // Drains, then sends text and CR LF one byte at a time, reading the
    // peer's echo of each byte (each within kEchoSeconds).
    [[nodiscard]] bool SendEchoed(int socket, const std::string& text);

private:
    static constexpr int kEchoSeconds = 30;
    // Waits for the echo of a byte sent; false after a time-out (reported),
    // a failure or a cancel.
    [[nodiscard]] bool awaitEcho(int socket);
    enum class LineKind {
        Buffered,
        Header
    };
    enum class Next {
        Byte,
        Later,
        End
    };
    [[nodiscard]] ReadResult readLine(int socket, std::string& line, int seconds, LineKind kind);
    // Receives into the socket's empty buffer: Later when bytes (or none,
    // in a wait slice) came, End when the stream ended or failed.
    [[nodiscard]] Next refill(int socket, ReadResult& end);
    [[nodiscard]] Next receiveInto(int socket, char* buffer, int size, int& got, ReadResult& end);

    struct Ends {
        bool known = false;
        NetAddress local;
        NetAddress peer;
    };
    [[nodiscard]] const Ends& controlEnds();

    UiServices& ui_;
    int control_ = -1;
    int data_ = -1;
    Ends ends_;
};

}  // namespace sl
