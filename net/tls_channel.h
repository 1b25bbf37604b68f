// TLS on a session's sockets. A socket on which StartTls succeeded carries
// TLS from then on: SendAll, ReceiveWait and PollFor of the socket layer
// pass through it, so the line readers, the transfers and the HTTP fetch
// work unchanged on it, and CloseSocket ends it. The peer's certificate is
// verified against the system's CA store and the host's name (or address);
// one the system does not vouch for is put to the user through
// ConfirmHostIdentity (see net/host_trust.h).
#pragma once

#include <cstddef>
#include <string>

namespace sl {

class UiServices;

struct TlsStart {
    std::string host;  // the name or address the user gave, checked against the certificate
    int port = 0;  // the port named in the trust question and store
    int seconds = 30;  // the bound of the handshake
    int resumeFrom = -1;  // a TLS socket whose session the new one resumes (FTP data connections), or -1
};

// What starting TLS came to.
enum class TlsResult {
    Ok,
    Failed,  // the handshake failed or timed out (reported)
    Untrusted,  // the certificate was refused (reported); nothing may be sent
    Cancelled
};

// Runs the client handshake on a connected socket. On any result but Ok
// the socket carries no TLS state (the caller closes it).
[[nodiscard]] TlsResult StartTls(int fd, const TlsStart& start, UiServices& ui);
// Whether the socket carries TLS.
[[nodiscard]] bool HasTls(int fd);
// Sends close_notify (briefly, best effort) and forgets the socket's TLS
// state; the socket stays open. Nothing when the socket carries no TLS.
void EndTls(int fd);

// ---- used by the socket layer for a socket that carries TLS
// Decrypted bytes waiting inside TLS (a poll for reading is ready at once).
[[nodiscard]] bool TlsHasPending(int fd);
// As SendAll and ReceiveWait; the same errors and cancel rule.
[[nodiscard]] bool TlsSendAll(int fd, const void* data, std::size_t size, UiServices& ui);
[[nodiscard]] long TlsReceiveWait(int fd, void* data, std::size_t size, UiServices& ui);

}  // namespace sl
