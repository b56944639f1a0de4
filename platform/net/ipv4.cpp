/*
 * Converts between dotted IPv4 text and 32-bit values whose bytes already lie in network order,
 * and looks up host names. ResolveIpv4 tries ParseIpv4 first, so a literal address never reaches
 * getaddrinfo, whose failures are translated into name error numbers.
 */
#include "platform/net/ipv4.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstring>

#include "platform/net/socket_errors.h"

namespace vorlane {

std::optional<uint32_t> ParseIpv4(std::string_view text) {
  // inet_aton stops at the first NUL, so text with one inside would be judged by its beginning
  // alone.
  if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
  in_addr parsed{};
  if (inet_aton(std::string(text).c_str(), &parsed) == 0) return std::nullopt;
  return parsed.s_addr;
}

std::string FormatIpv4(uint32_t address) {
  uint8_t b[4];
  std::memcpy(b, &address, 4);
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
         std::to_string(b[3]);
}

int32_t ResolveIpv4(const std::string& host, uint32_t& address) {
  if (auto parsed = ParseIpv4(host)) {
    address = *parsed;
    return 0;
  }
  if (host.empty() || host.find('\0') != std::string::npos) return wsa::kHostNotFound;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps getaddrinfo from listing each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (rc != 0) {
    switch (rc) {
      case EAI_NONAME: return wsa::kHostNotFound;
      case EAI_AGAIN: return wsa::kTryAgain;
#ifdef EAI_NODATA
      case EAI_NODATA: return wsa::kNoData;
#endif
      default: return wsa::kNoRecovery;
    }
  }
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(found);
  return 0;
}

}  // namespace vorlane
