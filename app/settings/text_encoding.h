// UTF-8 checks and the conversions the profile file needs: Windows-1252 text from older files, and
// UTF-16 for the password scrambler.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlane {

// Strict UTF-8: no overlong forms, surrogates or code points above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Each byte as its Windows-1252 character (bytes the code page leaves undefined keep their value).
std::string Windows1252ToUtf8(std::string_view text);

// Valid UTF-8 stays; any other text is taken as Windows-1252.
std::string TextFromProfileBytes(std::string_view raw);

// Invalid UTF-8 and unpaired surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The largest end position at most start + maxBytes that does not split a UTF-8 character (at least
// one byte further than start when a single character is longer than maxBytes).
size_t Utf8PieceEnd(std::string_view text, size_t start, size_t maxBytes);

}  // namespace vorlane
