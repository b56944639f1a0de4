// The capture control's string table (a neutral and a Japanese version) and the replacement of
// "{#<number>}" placeholders in its texts.
#pragma once

#include <QLocale>

#include <optional>
#include <string>

namespace vorlane {

// The entry in the locale's table (Japanese, else neutral); none when the table lacks it.
std::optional<std::string> CaptureString(int id, const QLocale& locale = QLocale::system());

// Replaces every "{#<number>}" by its entry, or by "Error loading <number>" when there is none.
// A "{#" without a later "}" stays as it is.
std::string LocaliseText(std::string text, const QLocale& locale = QLocale::system());

}  // namespace vorlane
