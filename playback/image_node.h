// One still in memory: an entry of the day list or of the loop list.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane {

struct ImageNode {
  ImageNode* next = nullptr;  // the next later still
  ImageNode* prev = nullptr;  // the next earlier still
  std::string fileName;       // bare file name, kept whole
  int32_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  int32_t minute = 0;      // minute of the day, 0..1439
  int32_t msInMinute = 0;  // orders stills within the minute, 0..59999
  bool valid = false;

  int64_t Key() const { return int64_t{minute} * 60000 + msInMinute; }
};

}  // namespace vorlane
