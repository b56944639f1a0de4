// Base64 with the standard alphabet and "=" padding, without line breaks.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/bytes.h"

namespace vorlane {

std::string EncodeBase64Bytes(const Bytes& bytes);
// Encodes the bytes of a text (UTF-8).
std::string EncodeBase64Text(std::string_view text);

// Decodes groups of four characters: a group ending in "=" gives two bytes, one ending in "=="
// one. Characters after the last whole group are ignored. A character outside the alphabet, or a
// "=" anywhere but at the end of a group, raises error 5.
std::string DecodeBase64Text(std::string_view text);

}  // namespace vorlane
