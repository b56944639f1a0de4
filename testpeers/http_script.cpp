/*
 * Builds the list of steps that a server later plays to a client. The chaining methods append a
 * step or set an option and return the script itself, so steps play in the order of the calls,
 * while the credentials and the keep-open flag apply to the whole script wherever they are set.
 * Nothing is sent here.
 */
#include "testpeers/http_script.h"

#include <algorithm>
#include <cstdint>

namespace vorlane::testpeers {

// Content-Length is computed from the body and added after the given headers, so a caller who
// passes one too gets both lines. An empty body adds no step of its own.
HttpScript HttpScript::Reply(const std::string& statusLine, const std::vector<std::string>& headers,
                             const std::string& body, const std::string& lineEnd) {
  std::vector<std::string> all = headers;
  all.push_back("Content-Length: " + std::to_string(body.size()));
  HttpScript script;
  script.SendHead(statusLine, all, lineEnd);
  if (!body.empty()) script.Send(body);
  script.KeepOpen();
  return script;
}

HttpScript& HttpScript::SendHead(const std::string& statusLine, const std::vector<std::string>& headers,
                                 const std::string& lineEnd) {
  std::string head = statusLine + lineEnd;
  for (const auto& line : headers) head += line + lineEnd;
  head += lineEnd;
  return Send(std::move(head));
}

HttpScript& HttpScript::Send(std::string bytes) {
  steps_.push_back({Step::Kind::Send, std::move(bytes)});
  return *this;
}

HttpScript& HttpScript::SendSplit(const std::string& bytes, const std::vector<size_t>& splitPoints) {
  size_t from = 0;
  for (size_t point : splitPoints) {
    // Clamping keeps the pieces in order and inside the text. Offsets 2 and 5 cut "abcdefg" into
    // "ab", "cde" and "fg"; an offset below the previous one or past the end can only yield an
    // empty piece, never lost or doubled bytes.
    point = std::clamp(point, from, bytes.size());
    Send(bytes.substr(from, point - from));
    from = point;
  }
  return Send(bytes.substr(from));
}

HttpScript& HttpScript::WaitGate(std::string name) {
  steps_.push_back({Step::Kind::Gate, std::move(name)});
  return *this;
}

HttpScript& HttpScript::Stall() {
  steps_.push_back({Step::Kind::Stall, {}});
  return *this;
}

HttpScript& HttpScript::EndlessBody() {
  steps_.push_back({Step::Kind::EndlessBody, {}});
  return *this;
}

HttpScript& HttpScript::Reset() {
  steps_.push_back({Step::Kind::Reset, {}});
  return *this;
}

HttpScript& HttpScript::RequireBasic(std::string user, std::string password) {
  user_ = std::move(user);
  password_ = std::move(password);
  return *this;
}

HttpScript& HttpScript::KeepOpen(bool keep) {
  keepOpen_ = keep;
  return *this;
}

std::optional<std::string> HttpScript::RequiredAuthorization() const {
  // Tests whether a user was set, not whether it is empty, so an empty user name still demands
  // credentials.
  if (!user_) return std::nullopt;
  return "Basic " + Base64(*user_ + ":" + password_);
}

std::string Base64(const std::string& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Three bytes make 24 bits, written as four 6-bit digits: "Man" becomes "TWFu". The unsigned
  // casts stop bytes above 0x7F from spilling sign bits into their neighbours.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                       static_cast<uint8_t>(bytes[i + 2]);
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
  }
  // One or two left-over bytes are padded to four characters: "M" gives "TQ==" and "Ma" gives
  // "TWE=".
  if (i + 1 == bytes.size()) {
    const unsigned v = static_cast<uint8_t>(bytes[i]) << 16;
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const unsigned v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8;
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
  }
  return out;
}

}  // namespace vorlane::testpeers
