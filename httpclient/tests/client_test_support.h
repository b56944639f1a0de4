// Helpers shared by the HTTP client tests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "httpclient/http_client.h"
#include "platform/core/errors.h"

namespace vorlane::testing {

// The error a GetResource call raised, or nullopt when it returned.
inline std::optional<ComError> RaisedBy(HTTPClient& client, const std::string& url) {
  try {
    client.GetResource(url);
  } catch (const ComError& error) {
    return error;
  }
  return std::nullopt;
}

// A loopback port that nothing listens on: bound for a moment, then released.
inline uint16_t ClosedPort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return ntohs(address.sin_port);
}

inline std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace vorlane::testing
