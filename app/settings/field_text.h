// A settings field's value read from text in the forms the profile dump prints. Plain functions
// on outside input: each returns the value or nothing, with the reason in `error`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/oledate.h"

namespace vorlane {

// "True", "False", "-1" or "0" (the words in any case).
std::optional<bool> ParseBooleanText(std::string_view text, std::string& error);
// A decimal whole number in the range of the type.
std::optional<int16_t> ParseIntegerText(std::string_view text, std::string& error);
std::optional<int32_t> ParseLongText(std::string_view text, std::string& error);
// A finite decimal number in the range of the type.
std::optional<float> ParseSingleText(std::string_view text, std::string& error);
std::optional<double> ParseDoubleText(std::string_view text, std::string& error);
// "yyyy-mm-dd hh:mm:ss" of a real calendar day, or "hh:mm:ss" for a time of day alone.
std::optional<OleDate> ParseDateText(std::string_view text, std::string& error);
// Valid UTF-8.
std::optional<std::string> ParseStringText(std::string_view text, std::string& error);

}  // namespace vorlane
