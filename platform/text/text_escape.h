// The backslash escapes of texts kept in INI values: a backslash is written "\\", a line break
// "\n" and, where asked, NUL "\0".
#pragma once

#include <string>
#include <string_view>

namespace vorlane {

// Whether NUL has an escape: the user store keeps it as it is, the remote-settings file writes "\0".
enum class NulEscape { Keep, Escape };

// One left-to-right pass: "\" becomes "\\"; CR LF, a lone LF and a lone CR each become "\n"; with
// NulEscape::Escape, NUL becomes "\0".
std::string EscapeText(std::string_view text, NulEscape nul = NulEscape::Keep);
// One left-to-right pass, the inverse of EscapeText: "\\" becomes "\", "\n" becomes CR LF, with
// NulEscape::Escape "\0" becomes NUL; any other backslash stays as it is.
std::string UnescapeText(std::string_view text, NulEscape nul = NulEscape::Keep);

}  // namespace vorlane
