// The identification trailer behind a still's JPEG bytes:
//   u32 LE  the trailer's own offset in the file (the number of bytes before it)
//   n bytes the text, one byte per character
//   u16 LE  n + 4
// It is n + 6 bytes long and the last thing in the file.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/bytes.h"

namespace vorlane {

// Appends the trailer for the text (its bytes unchanged) to the bytes.
void AppendSignature(Bytes& bytes, std::string_view text);

// True and the text when the file ends in a valid trailer; false with the text untouched
// otherwise. Reads only the file's tail.
bool ReadSignature(const std::string& path, std::string& text);

}  // namespace vorlane
