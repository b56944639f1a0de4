// StringSearch: the first occurrence of a byte pattern.
#include <cstring>

#include "buffer_checks.h"
#include "vorlane/motion.h"

using namespace vorlane::motion;

extern "C" int32_t StringSearch(const uint8_t* pattern, int32_t patternLength, const uint8_t* buffer,
                                int32_t bufferLength, int32_t* position) {
  // The position is written before the other checks, so a call that fails later still leaves -1
  // there.
  if (position == nullptr) return kRefused;
  *position = -1;
  // This precedes the pointer check, so a null pattern with length 0 returns 0.
  if (patternLength <= 0 || bufferLength <= 0) return 0;
  if (pattern == nullptr || buffer == nullptr) return kRefused;
  const void* found = memmem(buffer, static_cast<size_t>(bufferLength), pattern, static_cast<size_t>(patternLength));
  if (found != nullptr) *position = static_cast<int32_t>(static_cast<const uint8_t*>(found) - buffer);
  return 0;
}
