#include "netcapture/url.h"

#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

#include "platform/net/ipv4.h"
#include "platform/text/text_compare.h"

namespace vorlane::netcapture {
namespace {

constexpr size_t kMaxScheme = 31;
constexpr size_t kMaxHost = 255;
constexpr size_t kMaxCredential = 127;
constexpr size_t kMaxPath = 2047;

// "name://" at the start, the name a letter followed by letters, digits, "+", "-" or ".".
size_t SchemeLength(std::string_view url) {
  const auto colon = url.find("://");
  if (colon == std::string_view::npos || colon == 0) return 0;
  if (!std::isalpha(static_cast<unsigned char>(url[0]))) return 0;
  for (char c : url.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return 0;
  }
  return colon;
}

UrlScheme SchemeNumber(std::string_view scheme) {
  auto is = [&](std::string_view name) { return EqualsIgnoreCase(scheme, name); };
  if (is("http")) return UrlScheme::Http;
  if (is("https")) return UrlScheme::Https;
  if (is("ftp")) return UrlScheme::Ftp;
  if (is("file")) return UrlScheme::File;
  return UrlScheme::Unknown;
}

uint16_t DefaultPort(UrlScheme scheme) {
  switch (scheme) {
    case UrlScheme::Http: return 80;
    case UrlScheme::Https: return 443;
    case UrlScheme::Ftp: return 21;
    default: return 0;
  }
}

}  // namespace

std::optional<UrlComponents> CrackURL(std::string_view url) {
  std::string withScheme;
  if (SchemeLength(url) == 0) {
    withScheme = "http://" + std::string(url);
    url = withScheme;
  }
  UrlComponents parts;
  const size_t schemeLength = SchemeLength(url);
  parts.scheme = url.substr(0, schemeLength);
  parts.schemeNumber = SchemeNumber(parts.scheme);
  std::string_view rest = url.substr(schemeLength + 3);

  const size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view authority = rest.substr(0, authorityEnd);
  rest.remove_prefix(authorityEnd);

  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view credentials = authority.substr(0, at);
    const auto colon = credentials.find(':');
    parts.userName = credentials.substr(0, colon);
    if (colon != std::string_view::npos) parts.password = credentials.substr(colon + 1);
    authority.remove_prefix(at + 1);
  }
  // The port follows the last ":" outside the brackets of an IPv6 literal.
  const auto bracket = authority.rfind(']');
  const auto colon = authority.rfind(':');
  parts.port = DefaultPort(parts.schemeNumber);
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    const std::string_view digits = authority.substr(colon + 1);
    authority = authority.substr(0, colon);
    if (!digits.empty()) {
      unsigned value = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (error != std::errc{} || end != digits.data() + digits.size() || value > 65535) return std::nullopt;
      parts.port = static_cast<uint16_t>(value);
    }
  }
  parts.hostName = authority;

  const size_t pathEnd = std::min(rest.find_first_of("?#"), rest.size());
  parts.urlPath = rest.substr(0, pathEnd);
  parts.extraInfo = rest.substr(pathEnd);

  if (parts.hostName.empty() || parts.scheme.size() > kMaxScheme || parts.hostName.size() > kMaxHost ||
      parts.userName.size() > kMaxCredential || parts.password.size() > kMaxCredential ||
      parts.urlPath.size() > kMaxPath) {
    return std::nullopt;
  }
  return parts;
}

std::string ResolveHost(const std::string& hostName, std::vector<std::string>* addresses) {
  std::vector<std::string> found;
  if (auto literal = ParseIpv4(hostName)) {
    found.push_back(FormatIpv4(*literal));
  } else if (!hostName.empty() && hostName.find('\0') == std::string::npos) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &answer) == 0) {
      std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owned(answer, &freeaddrinfo);
      for (const addrinfo* entry = answer; entry != nullptr; entry = entry->ai_next) {
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        found.push_back(FormatIpv4(address->sin_addr.s_addr));
      }
    }
  }
  std::string first = found.empty() ? std::string() : found.front();
  if (addresses != nullptr) *addresses = std::move(found);
  return first;
}

}  // namespace vorlane::netcapture
