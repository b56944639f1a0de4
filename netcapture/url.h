// Splitting camera addresses and resolving camera host names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane::netcapture {

enum class UrlScheme : int32_t { Unknown = -1, Ftp = 1, Http = 3, Https = 4, File = 5 };

struct UrlComponents {
  std::string scheme;  // as written ("http", "elmo")
  UrlScheme schemeNumber = UrlScheme::Unknown;
  std::string hostName;
  uint16_t port = 0;  // the URL's port, else the scheme's (80 for http); 0 for unknown schemes
  std::string userName;
  std::string password;
  std::string urlPath;    // from the first "/" after the host, up to "?" or "#"
  std::string extraInfo;  // "?" or "#" and what follows
};

// Splits "scheme://user:password@host:port/path?extra" without decoding anything. A URL without
// a scheme is split as if "http://" stood before it. Nothing when it cannot be split (no host, a
// bad port, a part longer than its limit: scheme 31, host 255, user and password 127, path 2047).
std::optional<UrlComponents> CrackURL(std::string_view url);

// The first IPv4 address of the name as dotted text, or "" when it has none; every address, in
// the resolver's order, goes to `addresses` when given.
std::string ResolveHost(const std::string& hostName, std::vector<std::string>* addresses = nullptr);

}  // namespace vorlane::netcapture
