// Socket error codes and their texts. The session layer speaks in the
// classic socket error numbers (10000 plus the BSD error number, 11001 to
// 11004 for name look-up); errno and resolver results are mapped onto them
// where the failure happens.
#pragma once

#include <string>

namespace sl {

enum SocketErrorCode : int {
    kSockInterrupted = 10004,
    kSockBadFile = 10009,
    kSockInvalidArgument = 10022,
    kSockWouldBlock = 10035,
    kSockNotSocket = 10038,
    kSockNetDown = 10050,
    kSockNetReset = 10052,
    kSockConnAborted = 10053,
    kSockConnReset = 10054,
    kSockNotConnected = 10057,
    kSockShutdown = 10058,
    kSockTimedOut = 10060,
    kSockRefused = 10061,
    kSockHostNotFound = 11001,
    kSockTryAgain = 11002,
    kSockNoRecovery = 11003,
    kSockNoData = 11004,
};

// The text for a code; unknown codes give "(Unknown error: %d)." with the code.
[[nodiscard]] std::string SocketErrorText(int code);
// The code for an errno value (0 stays 0).
[[nodiscard]] int SocketCodeFromErrno(int err);
// The code for a getaddrinfo result.
[[nodiscard]] int SocketCodeFromResolver(int eai, int err);

// The last error of a socket operation of this layer (one per process, as
// the layer has one thread).
[[nodiscard]] int SocketLastError();
void SetSocketLastError(int code);
// Sets the last error from errno.
void FailFromErrno();

// True for the errors after which a connection is gone for good.
[[nodiscard]] bool IsLostConnectionError(int code);

}  // namespace sl
