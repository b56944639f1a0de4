/*
 * Writes and reads the addresses of built-in pictures. BuiltInPictureParameters wraps an address
 * as an escaped "URL" pair; on the way back, CaptureParameter extracts and unescapes the value,
 * ParseResourceAddress takes the type and number from its end, and ResourcePath turns those into a
 * Qt resource path.
 */
#include "app/settings/picture_address.h"

#include <QCoreApplication>

#include <charconv>
#include <vector>

namespace vorlane {

namespace {

// The resource type of the built-in pictures.
constexpr int kPictureResourceType = 10;

// "=" and "|" separate keys and pairs, so they may not appear raw in a value. "%" is escaped too,
// so that a literal "%3D" becomes "%253D" and comes back unchanged.
std::string EscapeValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '%') out += "%25";
    else if (c == '=') out += "%3D";
    else if (c == '|') out += "%7C";
    else out += c;
  }
  return out;
}

std::string UnescapeValue(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // Near the end this is shorter than three characters and matches no escape, so a trailing "%"
    // is copied as it is.
    std::string_view rest = value.substr(i, 3);
    if (rest == "%25") out += '%';
    else if (rest == "%3D" || rest == "%3d") out += '=';
    else if (rest == "%7C" || rest == "%7c") out += '|';
    else {
      out += value[i];
      continue;
    }
    // Together with the loop's own step this passes the whole escape. The result is not scanned
    // again, so "%253D" gives "%3D" and not "=".
    i += 2;
  }
  return out;
}

std::optional<int> Number(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number that fits an int: "10a", " 10" and "+10" give nothing, while
  // "-10" is accepted.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

}  // namespace

std::string BuiltInPictureParameters(int number) {
  std::string url = "Res://" + QCoreApplication::applicationFilePath().toStdString() + "/" +
                    std::to_string(kPictureResourceType) + "/" + std::to_string(number);
  return "URL=" + EscapeValue(url);
}

std::optional<ResourceAddress> ParseResourceAddress(std::string_view url) {
  if (!StartsWithNoCase(url, "res://")) return std::nullopt;
  size_t last = url.rfind('/');
  if (last == std::string_view::npos || last < 6) return std::nullopt;
  size_t before = url.rfind('/', last - 1);
  if (before == std::string_view::npos || before < 6) return std::nullopt;
  std::optional<int> type = Number(url.substr(before + 1, last - before - 1));
  std::optional<int> number = Number(url.substr(last + 1));
  if (!type || !number) return std::nullopt;
  return ResourceAddress{*type, *number};
}

std::string ResourcePath(const ResourceAddress& address) {
  return ":/res/" + std::to_string(address.type) + "/" + std::to_string(address.number);
}

std::string CaptureParameter(std::string_view parameters, std::string_view key) {
  size_t start = 0;
  while (start <= parameters.size()) {
    size_t end = parameters.find('|', start);
    if (end == std::string_view::npos) end = parameters.size();
    std::string_view pair = parameters.substr(start, end - start);
    size_t equals = pair.find('=');
    // Equal length plus a matching prefix makes this a whole-key comparison without case. The
    // first matching pair wins, and a pair without "=" is passed over.
    if (equals != std::string_view::npos && pair.substr(0, equals).size() == key.size() &&
        StartsWithNoCase(pair.substr(0, equals), key))
      return UnescapeValue(pair.substr(equals + 1));
    // After the last pair this is one past the size, which ends the loop.
    start = end + 1;
  }
  return "";
}

}  // namespace vorlane
