/*
 * Masks secret parameter values in a URI before it is logged. LoggedURI walks the query part by
 * part and copies everything else unchanged, so the logged text keeps its order, its separators
 * and its encoding.
 */
#include <algorithm>
#include <cctype>

#include "app/web/http_server_functions.h"

namespace vorlane {

namespace {

// Decodes the name first, so "p%61ss" is caught like "pass". "key" must match whole: "monkey" is
// not masked.
bool CarriesASecret(std::string_view name) {
  std::string lower = URLDecode(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "key" || lower.find("pass") != std::string::npos || lower.find("pwd") != std::string::npos ||
         lower.find("auth") != std::string::npos;
}

}  // namespace

// "/a?user=x&Password=y&key" becomes "/a?user=x&Password=*&key": a part without "=" has no value
// to hide.
std::string LoggedURI(std::string_view uri) {
  const size_t question = uri.find('?');
  if (question == std::string_view::npos) return std::string(uri);
  std::string logged(uri.substr(0, question + 1));
  std::string_view query = uri.substr(question + 1);
  for (bool first = true;; first = false) {
    const size_t amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    if (!first) logged += '&';
    const size_t equals = part.find('=');
    if (equals != std::string_view::npos && CarriesASecret(part.substr(0, equals))) {
      logged.append(part.substr(0, equals + 1)).append("*");
    } else {
      logged.append(part);
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return logged;
}

}  // namespace vorlane
