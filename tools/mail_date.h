// The Date header of a mail: English names, local time and the zone offset.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vorlane {

// The zone bias in minutes at that moment: UTC minus local time (-330 in India, 300 in New York).
int32_t LocalTimeZoneBias(std::chrono::system_clock::time_point when);

// "-" for a bias above 0, else "+", then the whole hours and the minutes of the offset, two
// digits each: 300 gives "-0500", -330 gives "+0530".
std::string TimeZoneSuffix(int32_t bias);

// "ddd, d mmm yyyy hh:nn:ss" of the local time (the moment shifted by -bias), English weekday and
// month abbreviations whatever the locale, a space and the zone suffix.
std::string FormatMailDate(std::chrono::system_clock::time_point when, int32_t bias);

}  // namespace vorlane
