/*
 * Holds one HTTP request in parsed form. SetRequestData splits the raw text into headers, resource
 * and query parameters, and the getters look values up in those parts.
 */
#include "app/web/http_request.h"

#include "tools/base64.h"

namespace vorlane {

void HTTPRequest::SetRequestData(std::string text) {
  // Everything is parsed into locals first, so a parser that throws leaves the previous request
  // whole.
  RequestHeaders headers = ParseHeaders(text);
  SplitUri split = SplitURI(headers.URI);
  vorlane::Parameters parameters = ParseParameters(split.QueryString);
  requestData_ = std::move(text);
  headers_ = std::move(headers);
  resource_ = std::move(split.Resource);
  parameterString_ = std::move(split.QueryString);
  parameters_ = std::move(parameters);
}

std::string HTTPRequest::Header(std::string_view name) const {
  const std::string* value = headers_.Fields.Find(name);
  return value != nullptr ? *value : std::string();
}

std::string HTTPRequest::Method() const {
  std::string method = headers_.Method;
  for (char& c : method) {
    // Changes ASCII letters only, whatever the locale; the stored header keeps its spelling.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return method;
}

std::string HTTPRequest::Parameter(std::string_view name, std::string_view absent) const {
  // A parameter present with an empty value gives that empty value, not the absent text.
  const std::string* value = parameters_.Find(name);
  return value != nullptr ? *value : std::string(absent);
}

std::string Base64Encode(std::string_view text) { return EncodeBase64Text(text); }
std::string Base64Decode(std::string_view text) { return DecodeBase64Text(text); }

}  // namespace vorlane
