// Numbered errors: the one exception type that stands in for COM and runtime errors.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace vorlane {

struct ComError : std::runtime_error {
  ComError(long number, std::string text, std::optional<std::string> source = std::nullopt);

  long number;
  std::string text;
  std::optional<std::string> source;
};

// Runtime error numbers used across the program.
namespace err {
inline constexpr long kInvalidCall = 5;
inline constexpr long kOverflow = 6;
inline constexpr long kOutOfMemory = 7;
inline constexpr long kSubscript = 9;
inline constexpr long kTypeMismatch = 13;
inline constexpr long kInternal = 51;
inline constexpr long kFileNotFound = 53;
inline constexpr long kPathFileAccess = 75;
inline constexpr long kInvalidProperty = 380;
inline constexpr long kCannotCreateObject = 429;
inline constexpr long kInvalidPicture = 481;
}  // namespace err

// The standard text of a runtime error number; "Application-defined or object-defined error" otherwise.
std::string RuntimeErrorText(long number);

// Throws ComError with the number's standard text.
[[noreturn]] void RaiseError(long number);
[[noreturn]] void RaiseError(long number, std::string text, std::optional<std::string> source = std::nullopt);

}  // namespace vorlane
