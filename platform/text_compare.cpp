/*
 * Compares names by their lowered ASCII bytes, one three-way result serving equality and both
 * orderings.
 */
#include "platform/text_compare.h"

#include <algorithm>

namespace vorlane {
namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int CompareIgnoreCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(Lower(a[i]));
    const auto y = static_cast<unsigned char>(Lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // With the common part equal, the shorter name comes first: "ab" before "ABC".
  return a.size() < b.size() ? -1 : 1;
}
}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareIgnoreCase(a, b) == 0;
}

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  const int c = CompareIgnoreCase(a, b);
  // "A" sorts before "a", so a set in this order keeps both.
  return c != 0 ? c < 0 : a < b;
}

bool IgnoreCaseLess::operator()(std::string_view a, std::string_view b) const {
  // "A" and "a" are equivalent here and share one map entry.
  return CompareIgnoreCase(a, b) < 0;
}

}  // namespace vorlane
