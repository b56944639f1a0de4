/*
 * Splits a resource address at every "/" and reads it from both ends: the last two parts are
 * numbers, the first two are skipped unread, and the rest is joined again as the module.
 */
#include "capture/resource_address.h"

#include <charconv>
#include <vector>

#include "platform/core/errors.h"

namespace vorlane {
namespace {

int16_t WholeNumber16(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  if (start == std::string::npos) RaiseError(err::kTypeMismatch);
  // from_chars accepts a minus sign but no plus sign, so a leading "+" is stepped over.
  if (text[start] == '+') ++start;
  int64_t value = 0;
  const char* last = text.data() + end + 1;
  const auto [ptr, ec] = std::from_chars(text.data() + start, last, value);
  if (ec == std::errc::result_out_of_range) RaiseError(err::kOverflow);
  // The number must reach the last non-blank character: "10a" stops early and raises a type
  // mismatch.
  if (ec != std::errc() || ptr != last) RaiseError(err::kTypeMismatch);
  if (value < INT16_MIN || value > INT16_MAX) RaiseError(err::kOverflow);
  return static_cast<int16_t>(value);
}

}  // namespace

ResourceAddress SplitResourceAddress(const std::string& url) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t slash = url.find('/', start);
    parts.push_back(url.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (parts.size() < 5) RaiseError(err::kInvalidCall);
  ResourceAddress address;
  const size_t typeIndex = parts.size() - 2;
  for (size_t i = 2; i < typeIndex; ++i) {
    if (i > 2) address.module += '/';
    address.module += parts[i];
  }
  address.type = WholeNumber16(parts[typeIndex]);
  address.number = WholeNumber16(parts[typeIndex + 1]);
  return address;
}

}  // namespace vorlane
