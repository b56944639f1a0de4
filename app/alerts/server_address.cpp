/*
 * Takes a numeric port off the end of a server setting: "host:587" gives host and 587, while
 * "host:99999" stays whole and gets the default port.
 */
#include "app/alerts/server_address.h"

namespace vorlane {

ServerAddress SplitServerPort(const std::string& text, uint16_t defaultPort) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return {text, defaultPort};
  const std::string digits = text.substr(colon + 1);
  // Five digits at most keep the number below 100000, so it cannot overflow.
  if (digits.empty() || digits.size() > 5) return {text, defaultPort};
  uint32_t port = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return {text, defaultPort};
    port = port * 10 + static_cast<uint32_t>(c - '0');
  }
  if (port < 1 || port > 65535) return {text, defaultPort};
  return {text.substr(0, colon), static_cast<uint16_t>(port)};
}

}  // namespace vorlane
