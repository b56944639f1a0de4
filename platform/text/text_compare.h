// Case-insensitive comparison of ASCII letters, for every name looked up without case, and the
// ASCII case conversions behind it. Bytes other than A-Z and a-z are never changed.
#pragma once

#include <string>
#include <string_view>

namespace vorlane {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);

// Every occurrence of `from`, matched ignoring case, replaced by `to`; an empty `from` replaces
// nothing.
std::string ReplaceIgnoreCase(std::string_view text, std::string_view from, std::string_view to);

char LowerAscii(char c);
char UpperAscii(char c);
std::string LowerAscii(std::string_view text);
std::string UpperAscii(std::string_view text);

// Orders names ignoring ASCII case; ties broken by the bytes so distinct names stay distinct.
struct CaseInsensitiveLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

// Strict comparison ignoring case only (ties equal): for std::map keys that ignore case.
struct IgnoreCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

}  // namespace vorlane
