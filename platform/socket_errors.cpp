/*
 * Maps errno values to Windows Sockets numbers with a switch. LastSocketError applies it to the
 * calling thread's errno, so it must run before another call overwrites that value.
 */
#include "platform/socket_errors.h"

#include <cerrno>

namespace vorlane {

int32_t SocketErrorFromErrno(int errnum) {
  switch (errnum) {
    case EACCES: return wsa::kAccessDenied;
    case EINVAL: return wsa::kInvalidArgument;
    case EMFILE: return wsa::kTooManySockets;
    // On Linux EWOULDBLOCK has the same value as EAGAIN, so this case covers both.
    case EAGAIN: return wsa::kWouldBlock;
    case EADDRINUSE: return wsa::kAddressInUse;
    case EADDRNOTAVAIL: return wsa::kAddressNotAvailable;
    case ENETUNREACH: return wsa::kNetworkUnreachable;
    case ECONNABORTED: return wsa::kConnectionAborted;
    case ECONNRESET: return wsa::kConnectionReset;
    case ENOTCONN: return wsa::kNotConnected;
    case ETIMEDOUT: return wsa::kTimedOut;
    case ECONNREFUSED: return wsa::kConnectionRefused;
    case EHOSTUNREACH: return wsa::kHostUnreachable;
    default: return errnum;
  }
}

int32_t LastSocketError() { return SocketErrorFromErrno(errno); }

}  // namespace vorlane
