/*
 * Builds camera addresses from parts and fills the bracketed placeholders of a path.
 * FindPlaceholders and FillPlaceholders both read a placeholder through ReadPlaceholder and count
 * rows in order of appearance, unknown names included, so the values collected for the first can
 * be handed to the second by position. Credentials and feed names are percent-encoded; the address
 * and a typed URL path go in as they are.
 */
#include "app/ui/setup/camera_url.h"

#include <charconv>

namespace vorlane {

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Leading digits are enough, so "12abc" gives 12. Empty text, text that does not start with a
// number, and a number too large for int give the fallback.
int ReadNumber(std::string_view text, int fallback) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} ? value : fallback;
}

// Splits "name,parameter" at its first comma.
CameraPlaceholder ReadPlaceholder(std::string_view inner) {
  CameraPlaceholder placeholder;
  const auto comma = inner.find(',');
  placeholder.name = std::string(inner.substr(0, comma));
  if (comma != std::string_view::npos) placeholder.parameter = std::string(inner.substr(comma + 1));
  // The parameter holds the limits: "1-4" gives 1 to 4, "16" gives 1 to 16, and no parameter
  // leaves 1 to 255. A missing side of the dash takes its default, so "-8" gives 1 to 8.
  if (placeholder.name == "feednumber" || placeholder.name == "feednumber0") {
    placeholder.field = CameraPlaceholder::Field::Number;
    placeholder.caption = "Port number";
    const std::string_view parameter = placeholder.parameter;
    if (const auto dash = parameter.find('-'); dash != std::string_view::npos) {
      placeholder.minimum = ReadNumber(parameter.substr(0, dash), 1);
      placeholder.maximum = ReadNumber(parameter.substr(dash + 1), 255);
    } else if (!parameter.empty()) {
      placeholder.maximum = ReadNumber(parameter, 255);
    }
  } else if (placeholder.name == "feedname") {
    placeholder.field = CameraPlaceholder::Field::Text;
    placeholder.caption = "Feed name";
  } else if (placeholder.name == "url") {
    placeholder.field = CameraPlaceholder::Field::Text;
    placeholder.caption = "URL";
  }
  return placeholder;
}

std::string Replacement(const CameraPlaceholder& placeholder, const std::string& value) {
  if (placeholder.name == "feednumber") return value;
  // This form counts from zero while the user counts from one: "3" becomes "2", and an unreadable
  // value becomes "0".
  if (placeholder.name == "feednumber0") return std::to_string(ReadNumber(value, 1) - 1);
  if (placeholder.name == "feedname") return PercentEncode(value);
  // url
  return !value.empty() && value.front() == '/' ? value : "/" + value;
}

}  // namespace

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char ch : text) {
    // Made unsigned first, since a byte above 127 could be negative as char and the shift would
    // index outside the table. The byte 0xE9 becomes "%E9".
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      encoded += ch;
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

std::string CameraAuthority(const CameraEndpoint& endpoint, bool withCredentials) {
  std::string authority;
  // One filled field is enough: user "a@b" without a password gives "a%40b:@" before the address.
  if (withCredentials && !(endpoint.user.empty() && endpoint.password.empty())) {
    authority = PercentEncode(endpoint.user) + ":" + PercentEncode(endpoint.password) + "@";
  }
  authority += endpoint.address;
  if (endpoint.port != 80) authority += ":" + std::to_string(endpoint.port);
  return authority;
}

std::string ComposeCameraUrl(std::string_view scheme, const CameraEndpoint& endpoint, std::string_view path,
                             bool withCredentials) {
  return std::string(scheme) + "://" + CameraAuthority(endpoint, withCredentials) + std::string(path);
}

std::vector<CameraPlaceholder> FindPlaceholders(std::string_view pathTemplate) {
  std::vector<CameraPlaceholder> found;
  size_t open = pathTemplate.find('[');
  while (open != std::string_view::npos) {
    const size_t close = pathTemplate.find(']', open + 1);
    // An opening bracket without a closing one ends the search; what was found before it is kept.
    if (close == std::string_view::npos) break;
    found.push_back(ReadPlaceholder(pathTemplate.substr(open + 1, close - open - 1)));
    open = pathTemplate.find('[', open + 1);
  }
  return found;
}

// For example "/cam[feednumber0].jpg?n=[feedname]" with the values "3" and "Front door" becomes
// "/cam2.jpg?n=Front%20door".
std::string FillPlaceholders(std::string_view url, const std::vector<std::string>& values) {
  std::string filled(url);
  size_t row = 0;
  size_t open = filled.find('[');
  while (open != std::string::npos) {
    const size_t close = filled.find(']', open + 1);
    if (close == std::string::npos) break;
    const CameraPlaceholder placeholder = ReadPlaceholder(std::string_view(filled).substr(open + 1, close - open - 1));
    // Counted for unknown names as well, to stay in step with the rows of FindPlaceholders.
    const size_t index = row++;
    size_t resume = open + 1;
    if (placeholder.field != CameraPlaceholder::Field::None && index < values.size()) {
      const std::string text = Replacement(placeholder, values[index]);
      filled.replace(open, close - open + 1, text);
      // A "[" the user typed is text, not a further placeholder.
      resume = open + text.size();
    }
    open = filled.find('[', resume);
  }
  return filled;
}

}  // namespace vorlane
