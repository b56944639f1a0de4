// FormatFileSize: a size as "#,##0[.0] unit" with the units Bytes, KB, MB, GB, TB.
#include <sys/stat.h>

#include "platform/core/errors.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

// Sizes are fixed-point with four decimals, held as ten-thousandths.
using Scaled = __int128;
constexpr Scaled kScale = 10000;

// n / d rounded to the nearest whole number, halves to even (d > 0).
Scaled DivideToNearest(Scaled n, Scaled d) {
  Scaled q = n / d;
  const Scaled r = n % d;
  const Scaled twice = 2 * (r < 0 ? -r : r);
  if (twice > d || (twice == d && q % 2 != 0)) q += n < 0 ? -1 : 1;
  return q;
}

Scaled FloorDivide(Scaled n, Scaled d) {
  Scaled q = n / d;
  if (n % d != 0 && n < 0) --q;
  return q;
}

std::string WithThousands(Scaled whole) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
    whole /= 10;
  } while (whole > 0);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return digits;
}

}  // namespace

std::string FormatFileSize(int64_t size) {
  static const char* const kUnits[] = {"Bytes", "KB", "MB", "GB", "TB"};
  Scaled value = static_cast<Scaled>(size) * kScale;
  size_t unit = 0;
  while (unit < 4 && value >= 1024 * kScale) {
    value = DivideToNearest(value, 1024);
    ++unit;
  }
  // Truncated to tenths (the integer part of size x 10).
  const Scaled tenths = FloorDivide(value, kScale / 10);
  const Scaled magnitude = tenths < 0 ? -tenths : tenths;
  std::string text = tenths < 0 ? "-" : "";
  text += WithThousands(magnitude / 10);
  if (magnitude % 10 != 0) text += "." + std::to_string(static_cast<int>(magnitude % 10));
  return text + " " + kUnits[unit];
}

std::string FormatFileSizeOfFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) RaiseError(err::kFileNotFound);
  return FormatFileSize(static_cast<int64_t>(st.st_size));
}

}  // namespace vorlane
