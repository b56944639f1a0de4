// Case-insensitive comparison of ASCII letters, for every name looked up without case.
#pragma once

#include <string_view>

namespace vorlane {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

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
