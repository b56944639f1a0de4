// Registers the capture sources the capture control creates: the network camera readers and the
// local V4L2 devices. Called before the first control is made.
#pragma once

#include <string>

namespace vorlane {

// The per-user value that holds the Elmo cameras' default log-in word.
inline constexpr const char* kElmoDefaultLoginValue = "ElmoDefaultLogin";
inline constexpr const char* kElmoDefaultLogin = "teal";

// The stored log-in word, or the default when the value is empty.
std::string ElmoDefaultLogin();

void RegisterCaptureSources();

}  // namespace vorlane
