/*
 * Formats dates with a locale object made for the call, leaving the process's global locale
 * untouched.
 */
#include "platform/time/date_text.h"

#include <locale.h>
#include <time.h>

namespace vorlane {

namespace {

std::string Formatted(const char* format, const std::tm& tm, locale_t locale) {
  char text[128];
  // A result too long for the buffer gives length 0 and so an empty string.
  const size_t length = strftime_l(text, sizeof text, format, &tm, locale);
  return std::string(text, length);
}

}  // namespace

std::string GeneralDateText(OleDate date) {
  const DateFields f = OleToFields(date);
  const std::tm tm = TmOfFields(f);

  locale_t locale = newlocale(LC_TIME_MASK, "", nullptr);
  if (locale == nullptr) locale = newlocale(LC_TIME_MASK, "C", nullptr);
  const locale_t use = locale != nullptr ? locale : LC_GLOBAL_LOCALE;
  std::string text = Formatted("%x", tm, use);
  if (f.hour != 0 || f.minute != 0 || f.second != 0) text += " " + Formatted("%X", tm, use);
  // LC_GLOBAL_LOCALE did not come from newlocale and must not be freed.
  if (locale != nullptr) freelocale(locale);
  return text;
}

}  // namespace vorlane
