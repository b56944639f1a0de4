#pragma once

#include <string>

namespace vorlane {

// A random (version 4) GUID as 38 upper-case characters "{8-4-4-4-12}"; "" when no randomness can be had.
std::string NewGUIDString();

}  // namespace vorlane
