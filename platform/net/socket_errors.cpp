/*
 * Translates errno values into Windows Sockets numbers and finds the system's text for the
 * results. One constant table is searched forwards by SocketErrorFromErrno and backwards by
 * SocketErrorText; the other, for name errors, only backwards.
 */
#include "platform/net/socket_errors.h"

#include <netdb.h>
#include <string.h>

#include <cerrno>
#include <utility>

namespace vorlane {

namespace {

constexpr std::pair<int, int32_t> kErrnoNumbers[] = {
    {EACCES, wsa::kAccessDenied},
    {EINVAL, wsa::kInvalidArgument},
    {EMFILE, wsa::kTooManySockets},
    {EAGAIN, wsa::kWouldBlock},
    {EADDRINUSE, wsa::kAddressInUse},
    {EADDRNOTAVAIL, wsa::kAddressNotAvailable},
    {ENETUNREACH, wsa::kNetworkUnreachable},
    {ECONNABORTED, wsa::kConnectionAborted},
    {ECONNRESET, wsa::kConnectionReset},
    {ENOTCONN, wsa::kNotConnected},
    {ESHUTDOWN, wsa::kShutDown},
    {ETIMEDOUT, wsa::kTimedOut},
    {ECONNREFUSED, wsa::kConnectionRefused},
    {EHOSTUNREACH, wsa::kHostUnreachable},
};

constexpr std::pair<int, int32_t> kNameErrors[] = {
    {EAI_NONAME, wsa::kHostNotFound},
    {EAI_AGAIN, wsa::kTryAgain},
    {EAI_FAIL, wsa::kNoRecovery},
#ifdef EAI_NODATA
    {EAI_NODATA, wsa::kNoData},
#endif
};

}  // namespace

int32_t SocketErrorFromErrno(int errnum) {
  for (const auto& [error, number] : kErrnoNumbers) {
    if (error == errnum) return number;
  }
  return errnum;
}

int32_t LastSocketError() { return SocketErrorFromErrno(errno); }

std::string SocketErrorText(int32_t number) {
  for (const auto& [error, wsaNumber] : kNameErrors) {
    // Name errors need gai_strerror, because EAI values are not errno values.
    if (wsaNumber == number) return ::gai_strerror(error);
  }
  // Stays as given when no pair matches, so an errno that passed through untranslated, such as
  // EPIPE, still gets its own text.
  int errnum = number;
  for (const auto& [error, wsaNumber] : kErrnoNumbers) {
    if (wsaNumber == number) errnum = error;
  }
  char buffer[256];
  // This is the GNU strerror_r, which returns the text and may leave the buffer unused.
  return ::strerror_r(errnum, buffer, sizeof buffer);
}

}  // namespace vorlane
