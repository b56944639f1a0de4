// The console's zoom command: four whole numbers separated by commas or line ends, in the order
// Relative (0 means absolute), Zoom, X, Y. A plain function on outside input.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlane {

struct ConsoleZoom {
  int16_t relative = 0;
  int16_t zoom = 0;
  int32_t x = 0;
  int32_t y = 0;

  bool operator==(const ConsoleZoom&) const = default;
};

// The four values, or nothing for any other text. Blanks around a value are ignored.
std::optional<ConsoleZoom> ParseConsoleZoom(std::string_view text);

}  // namespace vorlane
