/*
 * Translates errno values and getaddrinfo results into one set of socket error numbers, and turns
 * those numbers into text. A failing call goes through FailFromErrno, or through one of the two
 * mapping functions and SetSocketLastError, and the number then stays in a per-thread variable
 * until it is replaced. SocketLastError reads it back; SocketErrorText and IsLostConnectionError
 * work on the number alone. Nothing here clears the variable on success, so it has a meaning just
 * after a failure was signalled.
 */
#include "net/socket_errors.h"

#include <cerrno>
#include <cstdio>
#include <netdb.h>

namespace sl {
namespace {

struct ErrorText {
    int code;
    const char* text;
};

// The search runs from the top and stops at the first match, so a code must not appear twice with
// different texts. Code 0 has no entry.
constexpr ErrorText kTexts[] = {
    {10004, "Interrupted system call."},
    {10009, "Bad file number."},
    {10013, "Access denied."},
    {10014, "Buffer too small."},
    {10022, "Invalid argument."},
    {10024, "Too many open files."},
    {10035, "Operation would block."},
    {10036, "Operation now in progress."},
    {10037, "Operation already in progress."},
    {10038, "Socket operation on non-socket."},
    {10039, "Destination address required."},
    {10040, "Message too long."},
    {10041, "Protocol is wrong type for socket."},
    {10042, "Bad protocol option."},
    {10043, "Protocol not supported."},
    {10044, "Socket type not supported."},
    {10045, "Operation not supported on socket."},
    {10046, "Protocol family not supported."},
    {10047, "Address family not supported by protocol family."},
    {10048, "Address already in use."},
    {10049, "Can't assign requested address."},
    {10050, "Network is down."},
    {10051, "ICMP network unreachable."},
    {10052, "Network was reset."},
    {10053, "Software caused connection abort."},
    {10054, "Connection reset by peer."},
    {10055, "No buffer space is supported."},
    {10056, "Socket is already connected."},
    {10057, "Socket is not connected."},
    {10058, "Can't send after socket shutdown."},
    {10059, "Too many references."},
    {10060, "Connection timed out."},
    {10061, "Connection refused."},
    {10062, "Too many levels of symbolic links."},
    {10063, "Name too long."},
    {10064, "Host is down."},
    {10065, "Host is unreachable."},
    {10066, "Directory not empty."},
    {10067, "EPROCLIM returned."},
    {10068, "EUSERS returned."},
    {10069, "Disk quota exceeded."},
    {10070, "ESTALE returned."},
    {10071, "The object is remote."},
    {10091, "System not ready."},
    {10092, "Version is not supported."},
    {10093, "Not initialized."},
    {11001, "Host not found."},
    {11002, "Try again."},
    {11003, "Non-recoverable error."},
    {11004, "No data record available."},
};

// Each thread has its own, as errno: parallel sessions do not mix them.
thread_local int g_lastError = 0;

}  // namespace

// A code found in the table gives its text, as 10061 gives "Connection refused."; 0 and other
// codes without an entry are printed into the fallback text.
std::string SocketErrorText(int code) {
    for (const ErrorText& e : kTexts)
        if (e.code == code) return e.text;
    // The longest fallback, "(Unknown error: -2147483648).", has 29 characters and fits with its
    // terminator.
    char buf[48];
    std::snprintf(buf, sizeof buf, "(Unknown error: %d).", code);
    return buf;
}

int SocketCodeFromErrno(int err) {
    switch (err) {
        case 0: return 0;
        case EINTR: return 10004;
        case EBADF: return 10009;
        case EACCES:
        case EPERM: return 10013;
        case EFAULT: return 10014;
        case EINVAL: return 10022;
        case EMFILE:
        case ENFILE: return 10024;
        // On Linux EWOULDBLOCK has the same value as EAGAIN, so a case of its own would be a
        // duplicate label and not compile.
        case EAGAIN: return 10035;
        case EINPROGRESS: return 10036;
        case EALREADY: return 10037;
        case ENOTSOCK: return 10038;
        case EDESTADDRREQ: return 10039;
        case EMSGSIZE: return 10040;
        case EPROTOTYPE: return 10041;
        case ENOPROTOOPT: return 10042;
        case EPROTONOSUPPORT: return 10043;
        case ESOCKTNOSUPPORT: return 10044;
        case EOPNOTSUPP: return 10045;
        case EPFNOSUPPORT: return 10046;
        case EAFNOSUPPORT: return 10047;
        case EADDRINUSE: return 10048;
        case EADDRNOTAVAIL: return 10049;
        case ENETDOWN: return 10050;
        case ENETUNREACH: return 10051;
        case ENETRESET: return 10052;
        case ECONNABORTED: return 10053;
        case ECONNRESET:
        // Sending on a connection that is already broken gives EPIPE; mapped to the reset code, it
        // counts as a lost connection below.
        case EPIPE: return 10054;
        case ENOBUFS:
        case ENOMEM: return 10055;
        case EISCONN: return 10056;
        case ENOTCONN: return 10057;
        case ESHUTDOWN: return 10058;
        case ETOOMANYREFS: return 10059;
        case ETIMEDOUT: return 10060;
        case ECONNREFUSED: return 10061;
        case ELOOP: return 10062;
        case ENAMETOOLONG: return 10063;
        case EHOSTDOWN: return 10064;
        case EHOSTUNREACH: return 10065;
        case ENOTEMPTY: return 10066;
        case EUSERS: return 10068;
        case EDQUOT: return 10069;
        case ESTALE: return 10070;
        case EREMOTE: return 10071;
        // An errno without a case keeps its number: ENOENT, 2 on Linux, becomes 10002, which has
        // no text in the table.
        default: return 10000 + err;
    }
}

int SocketCodeFromResolver(int eai, int err) {
    switch (eai) {
        case 0: return 0;
        case EAI_NONAME:
#ifdef EAI_NODATA
        // This result and the other guarded ones are extensions that netdb.h does not define
        // everywhere.
        case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY:
#endif
            return 11001;
        case EAI_AGAIN: return 11002;
        case EAI_FAIL: return 11003;
        case EAI_MEMORY: return 10055;
#ifdef EAI_CANCELED
        case EAI_CANCELED: return 10004;
#endif
        // Here the resolver left the real cause in errno, so the caller must pass errno as it
        // stood right after the failure. For the other results err is ignored.
        case EAI_SYSTEM: return SocketCodeFromErrno(err);
        default: return 11003;
    }
}

int SocketLastError() { return g_lastError; }
void SetSocketLastError(int code) { g_lastError = code; }

// Call this directly after the failed system call, before logging or closing anything, since those
// can change errno.
void FailFromErrno() { g_lastError = SocketCodeFromErrno(errno); }

// Time-out (10060), refusal (10061) and cancel (10004) are not in this set: the session does not
// drop its socket for them.
bool IsLostConnectionError(int code) {
    switch (code) {
        case 10038:
        case 10050:
        case 10052:
        case 10053:
        case 10054:
        case 10057:
        case 10058: return true;
        default: return false;
    }
}

}  // namespace sl
