/*
 * Folds ASCII letters byte by byte, whatever the locale, and compares the folded bytes. Equality,
 * prefix tests, replacement and both orderings rest on one three-way comparison, so they agree on
 * what matches. The orderings part only where that comparison gives 0.
 */
#include "platform/text/text_compare.h"

#include <algorithm>

namespace vorlane {
namespace {

int CompareIgnoreCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Unsigned values put bytes from 0x80 up after ASCII; as signed chars they would sort before
    // it.
    const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
    const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareIgnoreCase(a, b) == 0;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string ReplaceIgnoreCase(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string result;
  size_t start = 0;
  for (size_t at = 0; at + from.size() <= text.size();) {
    if (EqualsIgnoreCase(text.substr(at, from.size()), from)) {
      // Copies the stretch since the last match, then steps past the whole match, so matches never
      // overlap: replacing "aa" by "b" in "aaa" gives "ba".
      result.append(text.substr(start, at - start)).append(to);
      at += from.size();
      start = at;
    } else {
      ++at;
    }
  }
  return result.append(text.substr(start));
}

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  const int c = CompareIgnoreCase(a, b);
  return c != 0 ? c < 0 : a < b;
}

bool IgnoreCaseLess::operator()(std::string_view a, std::string_view b) const {
  return CompareIgnoreCase(a, b) < 0;
}

}  // namespace vorlane
