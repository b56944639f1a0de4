// What crash_saver writes for a save number, shared with the test that checks it.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

namespace vorlane {

inline constexpr const char* kCrashProfileName = "Crash";

// Texts whose lengths change from save to save, so the profile's size does too.
inline std::string CrashOverlayText(uint32_t save) {
  return "save " + std::to_string(save) + " " + std::string(save * 97 % 3000, 'x');
}
inline std::string CrashScheduleText(uint32_t save) { return std::string(save % 7, '1') + std::to_string(save); }

// The time of still 0, local.
inline std::chrono::system_clock::time_point CrashStillsStart() {
  std::tm fields{};
  fields.tm_year = 2024 - 1900;
  fields.tm_mon = 2;
  fields.tm_mday = 15;
  fields.tm_hour = 9;
  fields.tm_min = 30;
  fields.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&fields));
}

}  // namespace vorlane
