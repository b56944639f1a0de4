// The Parameters string that describes a capture source: items "key=value" joined by "|", keys
// compared ignoring case, values escaped so they hold no raw "=" or "|".
#pragma once

#include <string>
#include <string_view>

#include "wdm/iwdm_device.h"

namespace vorlane {

// "%" -> "%25", then "=" -> "%3D", then "|" -> "%7C".
std::string EscapeParameter(std::string_view value);
// "%3D" -> "=", then "%7C" -> "|", then "%25" -> "%"; upper-case escapes only.
std::string UnescapeParameter(std::string_view value);

// The unescaped value of the first item whose key equals `key` ignoring case: the text between the
// item's first "=" and the next "=". Empty when no item matches; empty items and items without
// "=" match nothing.
std::string GetParameter(std::string_view parameterString, std::string_view key);

// Stream text "352x288x10XX": width, lower-case "x", height, "x", frame rate, then any "X"
// padding. Each part reads its leading number and rounds it to 16 bits. Fewer than two "x" raise
// 5; a number outside 16 bits raises 6.
StreamProperties ParseStreamText(std::string_view text);
// "640x480x25" padded on the right with "X" to 12 characters when shorter.
std::string FormatStreamText(const StreamProperties& stream);

}  // namespace vorlane
