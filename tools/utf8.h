// UTF-8 checks for mail texts, which are held as UTF-8 strings.
#pragma once

#include <string>
#include <string_view>

namespace vorlane {

// True when the text holds any character above 127, which then needs UTF-8 on the wire.
bool NeedsUTF8(std::string_view text);

// The text as well-formed UTF-8: every byte that starts no valid sequence (a stray continuation
// byte, an overlong form, an encoded surrogate, a code above U+10FFFF, a cut-off sequence)
// becomes U+FFFD, so a part declared UTF-8 never carries bytes a reader must reject.
std::string ToUTF8(std::string_view text);

}  // namespace vorlane
