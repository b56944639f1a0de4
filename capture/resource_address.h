// A "res://" address: "res://" MODULE "/" TYPE "/" NUMBER. The module is whatever stands between the
// scheme and the last two parts, so both "res://C:\Program Files\Vorlane\Vorlane.exe/10/300" and
// "res:///usr/bin/vorlane/10/300" read resource 300 of type 10.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane {

struct ResourceAddress {
  std::string module;
  int16_t type = 0;
  int16_t number = 0;
};

// Raises 5 for fewer than five "/"-separated parts, 13 for a type or number that is not a whole
// number, 6 for one outside 16 bits.
ResourceAddress SplitResourceAddress(const std::string& url);

}  // namespace vorlane
