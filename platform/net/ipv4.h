// IPv4 addresses as 32-bit values in network byte order (first byte of the dotted text first in
// memory), their dotted text, and host name resolution.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// Dotted text by the inet_aton rules: one to four parts, each decimal, octal (leading 0) or
// hexadecimal (0x), the last part filling the remaining bytes ("127.1" is 127.0.0.1).
// Nothing for any other text.
std::optional<uint32_t> ParseIpv4(std::string_view text);

// "%d.%d.%d.%d", first byte first.
std::string FormatIpv4(uint32_t address);

// A dotted address or a host name to its first IPv4 address; 0, or a name error
// (wsa::kHostNotFound, kTryAgain, kNoRecovery, kNoData).
int32_t ResolveIpv4(const std::string& host, uint32_t& address);

}  // namespace vorlane
