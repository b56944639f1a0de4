// Splitting camera replies into lines and fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlane::ptz {

// The pieces of text that a separator ends; the piece after the last separator is left out.
std::vector<std::string> EndedLines(std::string_view text, std::string_view separator);
// Every piece between separators (one piece for a text without any).
std::vector<std::string> Split(std::string_view text, std::string_view separator);

}  // namespace vorlane::ptz
