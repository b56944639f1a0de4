// The scrambler of the stored passwords: four letters a character, XOR-ed with a key text that
// belongs to the installation.
#pragma once

#include <string>
#include <string_view>

namespace vorlane {

// Scrambles the UTF-16LE bytes of the text ("" for an empty text).
std::string ScrambleText(std::string_view text, std::string_view key);
// The inverse; text the scrambler did not make gives some text and never an error.
std::string UnscrambleText(std::string_view text, std::string_view key);

// The name of the key file in the program folder.
inline constexpr const char* kScramblerKeyFile = "profile.key";

// The installation's key from programFolder/profile.key, made from five random words (38 characters,
// mode 0600) when the file is missing. Raises ComError 75 when it cannot be read or made, and 5 for
// a file that holds no usable key.
std::string ScramblerKey(const std::string& programFolder);

}  // namespace vorlane
