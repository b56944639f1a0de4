/*
 * Splits the text of an HTTP request into its parts. ParseHeaders reads the request line and the
 * header fields, SplitURI parts the path from the query, and ParseParameters takes the query
 * apart. Percent decoding comes after splitting, so an encoded separator stays part of its value.
 * Malformed input raises an error instead of giving a partial result.
 */
#include <algorithm>

#include "app/web/http_server_functions.h"
#include "platform/core/errors.h"

namespace vorlane {

namespace {

[[noreturn]] void RaiseMalformed(const char* why) { RaiseError(err::kInvalidCall, std::string("Malformed request: ") + why); }

bool HasControlCharacter(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and pass
    // for control characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A repeated field is joined to the earlier value with a comma, so "a" and then "b" become "a, b".
// The name keeps its first spelling.
void AddHeader(KeyedCollection<std::string>& fields, std::string name, std::string value) {
  if (fields.Contains(name)) {
    auto [storedName, old] = fields.Take(name);
    value = old + ", " + value;
    name = std::move(storedName);
  }
  fields.Add(std::move(name), std::move(value));
}

}  // namespace

RequestHeaders ParseHeaders(std::string_view requestText) {
  if (requestText.empty()) RaiseMalformed("no request line");
  RequestHeaders headers;
  size_t start = 0;
  bool first = true;
  while (start <= requestText.size()) {
    size_t end = requestText.find("\r\n", start);
    if (end == std::string_view::npos) end = requestText.size();
    const std::string_view line = requestText.substr(start, end - start);
    start = end + 2;
    if (first) {
      first = false;
      if (HasControlCharacter(line)) RaiseMalformed("control character in the request line");
      // The URI is all that lies between the first and last space, so it may hold spaces itself. A
      // single space means a part is missing.
      const size_t firstSpace = line.find(' ');
      const size_t lastSpace = line.rfind(' ');
      if (firstSpace == std::string_view::npos || firstSpace == lastSpace) RaiseMalformed("no protocol");
      headers.Method = std::string(line.substr(0, firstSpace));
      headers.URI = std::string(line.substr(firstSpace + 1, lastSpace - firstSpace - 1));
      headers.Protocol = std::string(line.substr(lastSpace + 1));
      continue;
    }
    // The blank line that closes the headers adds no field.
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    if (colon == 0) RaiseMalformed("header without a name");
    if (colon == std::string_view::npos) {
      AddHeader(headers.Fields, std::string(line), "");
    } else {
      AddHeader(headers.Fields, std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
    }
  }
  return headers;
}

SplitUri SplitURI(std::string_view uri) {
  const size_t question = uri.find('?');
  // The query is returned still encoded, because ParseParameters must find its separators before
  // decoding.
  if (question == std::string_view::npos) return {URLDecode(uri), ""};
  return {URLDecode(uri.substr(0, question)), std::string(uri.substr(question + 1))};
}

Parameters ParseParameters(std::string_view queryString) {
  Parameters parameters;
  if (queryString.empty()) return parameters;
  size_t start = 0;
  // The equal case is let in on purpose of the last part: "a=1&" yields a second part with an
  // empty name.
  while (start <= queryString.size()) {
    size_t end = queryString.find('&', start);
    if (end == std::string_view::npos) end = queryString.size();
    const std::string_view part = queryString.substr(start, end - start);
    start = end + 1;
    const size_t equals = part.find('=');
    // Only the value is decoded, so "a=x%26y" gives a the value "x&y". Names are kept as sent.
    const bool added = equals == std::string_view::npos
                           ? parameters.Add(std::string(part), "")
                           : parameters.Add(std::string(part.substr(0, equals)), URLDecode(part.substr(equals + 1)));
    if (!added) RaiseMalformed("repeated parameter");
  }
  return parameters;
}

std::string URLDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      decoded += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A. A percent sign without two hex digits after it
      // is copied as it is.
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += c;
    }
  }
  return decoded;
}

}  // namespace vorlane
