// The drivers' log routine: it takes a line before each request and one with each reply, and
// discards them. Lines never hold the camera's address, which may carry its password.
#pragma once

#include <string_view>

namespace vorlane::ptz {

inline void Logging(std::string_view /*line*/) {}

}  // namespace vorlane::ptz
