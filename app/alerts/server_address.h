// A server setting that may name its port: "host" or "host:port" (port 1..65535).
#pragma once

#include <cstdint>
#include <string>

namespace vorlane {

struct ServerAddress {
  std::string host;
  uint16_t port = 0;
};

// The host and the port after the last ":" when that is a number from 1 to 65535; otherwise the
// whole text with the default port.
ServerAddress SplitServerPort(const std::string& text, uint16_t defaultPort);

}  // namespace vorlane
