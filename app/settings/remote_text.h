// One key of the remote-settings file at a time: the escapes of its values and the text forms of
// the field types. The console on the other side may run on Windows, so numbers and dates use one
// fixed form without locale ("." as decimal point, "M/d/yyyy h:mm:ss AM/PM"); the readers also take
// "," as decimal point and 24-hour times. Plain functions on outside input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ini/ini.h"
#include "platform/time/oledate.h"

namespace vorlane {

// What a console writes for a key it wants left alone.
inline constexpr std::string_view kRemoteDefaultValue = "DEFAULT_VALUE";

// Backslash doubled, then every line break (CR LF, and a lone CR or LF, which a line cannot hold
// either) as "\n", then NUL as "\0".
std::string EscapeRemoteText(std::string_view text);
// Undoes the escapes in one pass: "\\", "\n" (CR LF) and "\0"; any other backslash stays.
std::string UnescapeRemoteText(std::string_view text);

// Escapes the value and sets it under the key of the nameless section; a value with outer blanks
// or outer quotes is wrapped in one pair of quotes, which every reader strips again.
void IniWrite(IniText& ini, std::string_view key, std::string_view value);
// The unescaped value of the key; none when the key is missing or "DEFAULT_VALUE".
std::optional<std::string> ReadRemoteKey(const IniText& ini, std::string_view key);
// The unescaped value of the key, or current when the key is missing or "DEFAULT_VALUE".
std::string IniRead(const IniText& ini, std::string_view key, std::string_view current);

// "True" or "False"; read back also from any number (0 false, others true), words in any case.
std::string RemoteBooleanText(bool value);
std::optional<bool> ParseRemoteBoolean(std::string_view text, std::string& error);
// Whole numbers in the type's range.
std::optional<int16_t> ParseRemoteInteger(std::string_view text, std::string& error);
std::optional<int32_t> ParseRemoteLong(std::string_view text, std::string& error);
// 7 (Single) or 15 (Double) significant digits, trailing zeros dropped, exponent form below 1E-4
// and from 1E7 (Single) or 1E15 (Double) on: "0.8", "1E-05", "1.234568E+07".
std::string RemoteSingleText(float value);
std::string RemoteDoubleText(double value);
std::optional<float> ParseRemoteSingle(std::string_view text, std::string& error);
std::optional<double> ParseRemoteDouble(std::string_view text, std::string& error);
// "M/d/yyyy h:mm:ss AM/PM"; the date alone at midnight; the time alone for a date without a day
// (the time-of-day fields).
std::string RemoteDateText(OleDate value);
// The forms above, the 24-hour time "H:mm:ss" or "H:mm", with or without the date.
std::optional<OleDate> ParseRemoteDate(std::string_view text, std::string& error);

}  // namespace vorlane
