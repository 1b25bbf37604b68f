#include "net/tls_channel.h"

#include "base/cancel.h"
#include "base/clog.h"
#include "base/ui_services.h"
#include "net/host_trust.h"
#include "net/net_settings.h"
#include "net/socket_errors.h"
#include "net/socket_io.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <unordered_map>

namespace sl {
namespace {

using Clock = std::chrono::steady_clock;

struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};
using SslHandle = std::unique_ptr<SSL, SslFree>;

// One socket's TLS: the connection and the fingerprint of the certificate
// it was opened with (a data connection resuming it must show the same).
struct TlsState {
    SslHandle ssl;
    std::string fingerprint;
};

std::mutex g_statesMutex;
std::unordered_map<int, std::shared_ptr<TlsState>>& states() {
    static std::unordered_map<int, std::shared_ptr<TlsState>> map;
    return map;
}

std::shared_ptr<TlsState> stateOf(int fd) {
    std::lock_guard<std::mutex> lock(g_statesMutex);
    const auto it = states().find(fd);
    return it == states().end() ? nullptr : it->second;
}

// A client context: TLS 1.2 or later, the system's CA store, and an end of
// stream without close_notify read as an end (FTP and HTTP say by other
// means whether a transfer was whole). No session cache: sessions are
// handed on explicitly (resumeFrom), and a cached TLS 1.3 session is marked
// spent once resumed, which would leave every FTP data connection after the
// first one to a full handshake.
SSL_CTX* newClientContext() {
    // OpenSSL writes to the socket with write(), not send(MSG_NOSIGNAL): a
    // close_notify or a record sent to a peer that reset the connection
    // must fail with EPIPE, not end the program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (ctx == nullptr) return ctx;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    if (SSL_CTX_set_default_verify_paths(ctx) != 1) ERR_clear_error();
    SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);  // the result is judged after the handshake
    return ctx;
}

// One context per CA store the environment names (SSL_CERT_FILE and
// SSL_CERT_DIR pick another store than the system's); each lives as long
// as the process, so sessions made with it stay usable.
SSL_CTX* clientContext() {
    // Each context goes when the process ends; a connection still open then
    // holds its own reference.
    struct Contexts {
        std::unordered_map<std::string, SSL_CTX*> byStore;
        ~Contexts() {
            for (auto& [store, ctx] : byStore) SSL_CTX_free(ctx);
        }
    };
    static std::mutex mutex;
    static Contexts contexts;
    const char* file = std::getenv("SSL_CERT_FILE");
    const char* dir = std::getenv("SSL_CERT_DIR");
    const std::string store = std::string(file ? file : "") + '\n' + (dir ? dir : "");
    std::lock_guard<std::mutex> lock(mutex);
    SSL_CTX*& ctx = contexts.byStore[store];
    if (ctx == nullptr) ctx = newClientContext();
    return ctx;
}

std::string lastSslError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "the connection ended during the handshake";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// Waits one slice for the socket; false when the wait failed.
bool waitSlice(int fd, int sslError, UiServices& ui) {
    const short events = sslError == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN;
    const PollResult r = PollFor(fd, events, kWaitSliceMilliseconds);
    if (r == PollResult::NotYet) ui.PumpMessages();
    return r != PollResult::Failed;
}

bool isWant(int sslError) { return sslError == SSL_ERROR_WANT_READ || sslError == SSL_ERROR_WANT_WRITE; }

// The certificate as the trust question shows it.
HostIdentity identityOf(X509* cert, const TlsStart& start) {
    HostIdentity identity;
    identity.kind = TrustKind::Tls;
    identity.host = start.host;
    identity.port = start.port;
    unsigned char* der = nullptr;
    const int size = i2d_X509(cert, &der);
    if (size > 0) identity.fingerprint = Sha256Fingerprint(der, static_cast<std::size_t>(size));
    OPENSSL_free(der);
    if (BIO* text = BIO_new(BIO_s_mem())) {
        if (X509_NAME_print_ex(text, X509_get_subject_name(cert), 0, XN_FLAG_RFC2253) >= 0) {
            char* data = nullptr;
            const long size = BIO_get_mem_data(text, &data);
            if (size > 0) identity.subject.assign(data, static_cast<std::size_t>(std::min(size, 400L)));
        }
        BIO_free(text);
    }
    return identity;
}

// Names the host the certificate must be for: SNI and the name check for a
// name, the address check for a numeric address.
bool setExpectedHost(SSL* ssl, const std::string& host) {
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    in6_addr v6{};
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && SSL_set1_host(ssl, host.c_str()) == 1;
}

TlsResult handshake(SSL* ssl, int fd, const TlsStart& start, UiServices& ui) {
    const auto deadline = Clock::now() + std::chrono::seconds(start.seconds > 0 ? start.seconds : 1);
    for (;;) {
        if (IsCancelRequested()) {
            SetSocketLastError(kSockInterrupted);
            return TlsResult::Cancelled;
        }
        ERR_clear_error();
        const int rc = SSL_connect(ssl);
        if (rc == 1) return TlsResult::Ok;
        const int error = SSL_get_error(ssl, rc);
        if (!isWant(error)) {
            Log().Report(kLogError | kLogBox, "The TLS handshake with %s failed: %s",
                         TrustedHostKey(start.host, start.port).c_str(), lastSslError().c_str());
            SetSocketLastError(kSockConnAborted);
            return TlsResult::Failed;
        }
        if (Clock::now() >= deadline) {
            Log().Report(kLogError | kLogBox, "The TLS handshake with %s did not finish within %d seconds",
                         TrustedHostKey(start.host, start.port).c_str(), start.seconds);
            SetSocketLastError(kSockTimedOut);
            return TlsResult::Failed;
        }
        if (!waitSlice(fd, error, ui)) return TlsResult::Failed;
    }
}

// Judges the certificate the handshake showed; the fingerprint accepted.
TlsResult judgeCertificate(SSL* ssl, const TlsStart& start, const TlsState* resumed, UiServices& ui,
                           std::string& fingerprint) {
    X509* cert = SSL_get0_peer_certificate(ssl);
    if (cert == nullptr) {
        Log().Report(kLogError | kLogBox, "%s showed no certificate; the connection is closed",
                     TrustedHostKey(start.host, start.port).c_str());
        return TlsResult::Untrusted;
    }
    const HostIdentity identity = identityOf(cert, start);
    fingerprint = identity.fingerprint;
    // A data connection is the control connection's server: the same certificate.
    if (resumed != nullptr) {
        if (identity.fingerprint == resumed->fingerprint) return TlsResult::Ok;
        Log().Report(kLogError | kLogBox,
                     "The data connection of %s showed another certificate than its control connection; "
                     "it is closed",
                     TrustedHostKey(start.host, start.port).c_str());
        return TlsResult::Untrusted;
    }
    const long verdict = SSL_get_verify_result(ssl);
    if (verdict == X509_V_OK) return TlsResult::Ok;
    // A status line, not a warning: once the user trusts the certificate,
    // every connection to the host would otherwise count as a problem.
    Log().Report(kLogStatus, "The certificate of %s is not vouched for by this system: %s",
                 TrustedHostKey(start.host, start.port).c_str(), X509_verify_cert_error_string(verdict));
    return ConfirmHostIdentity(identity, ui) ? TlsResult::Ok : TlsResult::Untrusted;
}

}  // namespace

TlsResult StartTls(int fd, const TlsStart& start, UiServices& ui) {
    SSL_CTX* ctx = clientContext();
    SslHandle ssl(ctx != nullptr ? SSL_new(ctx) : nullptr);
    if (!ssl || SSL_set_fd(ssl.get(), fd) != 1 || !setExpectedHost(ssl.get(), start.host)) {
        Log().Report(kLogError | kLogBox, "TLS cannot be started for %s: %s",
                     TrustedHostKey(start.host, start.port).c_str(), lastSslError().c_str());
        return TlsResult::Failed;
    }
    std::shared_ptr<TlsState> resumed = start.resumeFrom >= 0 ? stateOf(start.resumeFrom) : nullptr;
    if (resumed) {
        SSL_SESSION* session = SSL_get1_session(resumed->ssl.get());
        if (session != nullptr) {
            (void)SSL_set_session(ssl.get(), session);  // a session that cannot be resumed means a full handshake
            SSL_SESSION_free(session);
        }
    }
    const TlsResult shaken = handshake(ssl.get(), fd, start, ui);
    if (shaken != TlsResult::Ok) return shaken;
    auto state = std::make_shared<TlsState>();
    const TlsResult judged = judgeCertificate(ssl.get(), start, resumed.get(), ui, state->fingerprint);
    if (judged != TlsResult::Ok) return judged;
    Log().Report(kLogDetail, "TLS with %s: %s, %s%s", TrustedHostKey(start.host, start.port).c_str(),
                 SSL_get_version(ssl.get()), SSL_get_cipher_name(ssl.get()),
                 resumed && SSL_session_reused(ssl.get()) == 1 ? ", session resumed" : "");
    state->ssl = std::move(ssl);
    std::lock_guard<std::mutex> lock(g_statesMutex);
    states()[fd] = std::move(state);
    return TlsResult::Ok;
}

bool HasTls(int fd) { return stateOf(fd) != nullptr; }

void EndTls(int fd) {
    std::shared_ptr<TlsState> state;
    {
        std::lock_guard<std::mutex> lock(g_statesMutex);
        const auto it = states().find(fd);
        if (it == states().end()) return;
        state = std::move(it->second);
        states().erase(it);
    }
    // close_notify tells an FTP server that an upload ended whole; a peer
    // that does not read it in a moment is not waited for.
    SSL* ssl = state->ssl.get();
    const auto deadline = Clock::now() + std::chrono::milliseconds(500);
    for (;;) {
        ERR_clear_error();
        const int rc = SSL_shutdown(ssl);
        if (rc != -1) break;
        const int error = SSL_get_error(ssl, rc);
        if (error != SSL_ERROR_WANT_WRITE || Clock::now() >= deadline) break;
        if (PollFor(fd, POLLOUT, kWaitSliceMilliseconds) == PollResult::Failed) break;
    }
    ERR_clear_error();
}

bool TlsHasPending(int fd) {
    const std::shared_ptr<TlsState> state = stateOf(fd);
    return state && SSL_pending(state->ssl.get()) > 0;
}

bool TlsSendAll(int fd, const void* data, std::size_t size, UiServices& ui) {
    const std::shared_ptr<TlsState> state = stateOf(fd);
    if (!state) {
        SetSocketLastError(kSockNotConnected);
        return false;
    }
    const char* p = static_cast<const char*>(data);
    std::size_t sent = 0;
    while (sent < size) {
        if (IsCancelRequested()) {
            SetSocketLastError(kSockInterrupted);
            return false;
        }
        ERR_clear_error();
        const int piece = static_cast<int>(std::min<std::size_t>(size - sent, INT_MAX));
        const int n = SSL_write(state->ssl.get(), p + sent, piece);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        const int error = SSL_get_error(state->ssl.get(), n);
        if (!isWant(error)) {
            if (error == SSL_ERROR_SYSCALL && errno != 0) {
                FailFromErrno();
            } else {
                SetSocketLastError(kSockConnAborted);
            }
            ERR_clear_error();
            return false;
        }
        if (!waitSlice(fd, error, ui)) return false;
    }
    return true;
}

long TlsReceiveWait(int fd, void* data, std::size_t size, UiServices& ui) {
    const std::shared_ptr<TlsState> state = stateOf(fd);
    if (!state) {
        SetSocketLastError(kSockNotConnected);
        return -1;
    }
    // A record that began to arrive must end within the silence an HTTP
    // body or an FTP reply is allowed.
    const auto deadline = Clock::now() + std::chrono::seconds(HttpTimeoutSeconds());
    for (;;) {
        if (IsCancelRequested()) {
            SetSocketLastError(kSockInterrupted);
            return -1;
        }
        ERR_clear_error();
        const int want = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
        const int n = SSL_read(state->ssl.get(), data, want);
        if (n > 0) return n;
        const int error = SSL_get_error(state->ssl.get(), n);
        if (error == SSL_ERROR_ZERO_RETURN) return 0;
        if (!isWant(error)) {
            if (error == SSL_ERROR_SYSCALL && errno != 0) {
                FailFromErrno();
            } else {
                SetSocketLastError(kSockConnAborted);
            }
            ERR_clear_error();
            return -1;
        }
        if (Clock::now() >= deadline) {
            SetSocketLastError(kSockTimedOut);
            return -1;
        }
        if (!waitSlice(fd, error, ui)) return -1;
    }
}

}  // namespace sl
