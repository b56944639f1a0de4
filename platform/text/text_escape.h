// The escapes of texts kept in INI values: a backslash is written "\\" and a line break "\n".
#pragma once

#include <string>
#include <string_view>

namespace vorlane {

// One left-to-right pass: "\" becomes "\\"; CR LF, a lone LF and a lone CR each become "\n".
std::string EscapeText(std::string_view text);
// One left-to-right pass, the inverse of EscapeText: "\\" becomes "\", "\n" becomes CR LF, any
// other backslash stays as it is.
std::string UnescapeText(std::string_view text);

}  // namespace vorlane
