// Time limits of the readers; tests shorten them and move the first-image clock by hand.
#pragma once

#include <chrono>

#include "httpclient/http_transfer.h"
#include "platform/time/clock.h"

namespace vorlane::netcapture {

struct HttpReaderOptions {
  HttpTimeouts timeouts{};                       // connect 10 s; receive: no byte for 5 s
  std::chrono::milliseconds firstImage{5000};   // from the first bytes of the body
  const Clock* clock = &SystemClock::Instance();  // for the first-image deadline
};

}  // namespace vorlane::netcapture
