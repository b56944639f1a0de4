// Socket error numbers: the Windows Sockets numbers that callers, settings pages and logs compare.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane {

namespace wsa {
inline constexpr int32_t kAccessDenied = 10013;
inline constexpr int32_t kInvalidArgument = 10022;
inline constexpr int32_t kTooManySockets = 10024;
inline constexpr int32_t kWouldBlock = 10035;
inline constexpr int32_t kAddressInUse = 10048;
inline constexpr int32_t kAddressNotAvailable = 10049;
inline constexpr int32_t kNetworkUnreachable = 10051;
inline constexpr int32_t kConnectionAborted = 10053;
inline constexpr int32_t kConnectionReset = 10054;
inline constexpr int32_t kNotConnected = 10057;
inline constexpr int32_t kShutDown = 10058;
inline constexpr int32_t kTimedOut = 10060;
inline constexpr int32_t kConnectionRefused = 10061;
inline constexpr int32_t kHostUnreachable = 10065;
// Name resolution.
inline constexpr int32_t kHostNotFound = 11001;
inline constexpr int32_t kTryAgain = 11002;
inline constexpr int32_t kNoRecovery = 11003;
inline constexpr int32_t kNoData = 11004;
}  // namespace wsa

// The Windows Sockets number of an errno value; a value without one passes through unchanged.
int32_t SocketErrorFromErrno(int errnum);

// SocketErrorFromErrno(errno).
int32_t LastSocketError();

// The system's text of a socket error number (of SocketErrorFromErrno or a name error).
std::string SocketErrorText(int32_t number);

}  // namespace vorlane
