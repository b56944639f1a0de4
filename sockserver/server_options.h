// Limits of the socket web server. All time-outs run on the monotonic time of its clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace vorlane {

class Clock;

struct WebServerOptions {
  // The whole request header must arrive within this time of the accept.
  std::chrono::milliseconds headerTimeout{15000};
  // A send that makes no progress for this long fails.
  std::chrono::milliseconds sendTimeout{15000};
  // A stream that gets no part for this long ends.
  std::chrono::milliseconds streamIdleTimeout{15000};
  // How long a deferred reply is waited for.
  std::chrono::milliseconds deferredReplyTimeout{300000};
  // Live connections; at the cap the server stops accepting until one ends.
  int32_t maxConnections = 512;
  // A connection thread with no connection to serve for this long ends.
  std::chrono::milliseconds idleThreadTime{2000};
  // The number of the first connection; numbers past 2147483647 wrap to 1.
  int32_t firstConnectionNumber = 1;
  // The clock of the header, stream idle and deferred reply time-outs; nullptr: the system clock.
  // A test that moves a clock by hand calls VLWebServer::ClockMoved after each move.
  const Clock* clock = nullptr;
};

}  // namespace vorlane
