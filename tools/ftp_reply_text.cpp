/*
 * Reads and writes the small text forms an FTP client exchanges, without touching a socket. The
 * reply readers locate a pair of delimiters, take what lies between them and raise on a malformed
 * reply, so a caller never gets a partly filled result. The address functions are inverses: one
 * turns six decimal bytes into an endpoint in network byte order, the other writes such an
 * endpoint back. The line break check and the masking of PASS work on whole command texts before
 * they are sent or logged.
 */
#include "tools/ftp_reply_text.h"

#include <arpa/inet.h>

#include "platform/core/errors.h"
#include "platform/text/text_compare.h"
#include "tools/protocol_log.h"

namespace vorlane {

namespace {

// One number 0..255 with optional blanks around it; -1 for anything else.
int ByteNumberOf(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // At most three digits keep the value at or below 999, so the sum below cannot overflow.
  if (text.empty() || text.size() > 3) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value <= 255 ? value : -1;
}

}  // namespace

Endpoint PassiveEndpointOf(std::string_view replyText) {
  const size_t open = replyText.find('(');
  // A missing "(" is carried on as npos, so the one check below covers both brackets.
  const size_t close = open == std::string_view::npos ? open : replyText.find(')', open + 1);
  if (close == std::string_view::npos) RaiseError(err::kInvalidCall);
  std::string_view numbers = replyText.substr(open + 1, close - open - 1);
  uint8_t parts[6];
  for (int i = 0; i < 6; ++i) {
    const size_t comma = numbers.find(',');
    // The first five numbers must be followed by a comma and the sixth must not, so five or seven
    // numbers both raise.
    if ((i < 5) == (comma == std::string_view::npos)) RaiseError(err::kInvalidCall);
    const int value = ByteNumberOf(numbers.substr(0, comma));
    if (value < 0) RaiseError(err::kInvalidCall);
    parts[i] = static_cast<uint8_t>(value);
    numbers.remove_prefix(i < 5 ? comma + 1 : numbers.size());
  }
  Endpoint at;
  at.address = htonl(uint32_t{parts[0]} << 24 | uint32_t{parts[1]} << 16 | uint32_t{parts[2]} << 8 | parts[3]);
  // The port comes high byte first: "19,137" gives 19 * 256 + 137 = 5001.
  at.port = static_cast<uint16_t>(parts[4] * 256 + parts[5]);
  return at;
}

std::string QuotedPathOf(std::string_view replyText) {
  const size_t first = replyText.find('"');
  const size_t second = first == std::string_view::npos ? first : replyText.find('"', first + 1);
  if (second == std::string_view::npos) RaiseError(err::kInvalidCall);
  return std::string(replyText.substr(first + 1, second - first - 1));
}

std::string PortArgumentOf(Endpoint at) {
  const uint32_t host = ntohl(at.address);
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += std::to_string(host >> shift & 0xff) + ",";
  return text + std::to_string(at.port >> 8) + "," + std::to_string(at.port & 0xff);
}

std::vector<std::string> SplitListing(std::string_view listing) {
  std::vector<std::string> names;
  if (listing.empty()) return names;
  for (;;) {
    // Without a further CRLF, end is npos and substr takes the whole rest as the last name.
    // "a\r\nb\r\n" gives "a", "b" and "".
    const size_t end = listing.find("\r\n");
    names.emplace_back(listing.substr(0, end));
    if (end == std::string_view::npos) return names;
    listing.remove_prefix(end + 2);
  }
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

void RequireSingleLine(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) {
    if (HasLineBreak(text)) RaiseError(err::kInvalidCall, "Line break in FTP command");
  }
}

std::string LoggedCommand(std::string_view line) {
  constexpr std::string_view kPass = "PASS ";
  // The blank belongs to the match, and the prefix is copied from the line itself, so "pass x"
  // keeps its lower case in front of the mask.
  if (line.size() >= kPass.size() && EqualsIgnoreCase(line.substr(0, kPass.size()), kPass)) {
    return std::string(line.substr(0, kPass.size())) + std::string(kMaskedSecret);
  }
  return std::string(line);
}

}  // namespace vorlane
