// A motion detector that answers Motion from a script and records every call. Grid and block mask
// follow the library's rules, and Motion refuses buffers shorter than the library would.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/seams/motion_detector.h"

namespace vorlane::testing {

// One scripted answer of Motion.
struct ScriptedMotion {
  int32_t moving = 0;
  int32_t checked = 0;
  int64_t sumX = 0;  // added to the caller's sums, as the library does
  int64_t sumY = 0;
  std::optional<int32_t> level{};  // the adapted level; unset keeps the caller's
  bool refuse = false;           // return -1 and write nothing
};

// What one call of Motion was given.
struct MotionCall {
  int32_t width = 0;
  int32_t height = 0;
  int32_t blockSize = 0;
  int32_t stepSize = 0;
  int32_t threshold = 0;
  int32_t markColour = 0;
  int32_t mapFlag = 0;
  std::vector<uint8_t> maskBlocks;
  size_t previousValuesLength = 0;
  size_t mapCountersLength = 0;
};

class ScriptedMotionDetector final : public MotionDetector {
 public:
  // Queues answers; with the queue empty, Motion answers no motion.
  void Push(const ScriptedMotion& answer) { script_.push_back(answer); }
  // Every call then fails as with a missing library.
  void SetUnavailable(std::string reason) { unavailable_ = std::move(reason); }

  const std::vector<MotionCall>& Calls() const { return calls_; }
  int32_t GridCalls() const { return gridCalls_; }
  int32_t BlockMaskCalls() const { return blockMaskCalls_; }
  const std::vector<MotionRect>& LastMaskRects() const { return lastMaskRects_; }

  bool Available() const override { return unavailable_.empty(); }
  std::string Unavailable() const override { return unavailable_; }
  int32_t Motion(const MotionFrame& frame, int32_t blockSize, int32_t stepSize, int32_t& threshold,
                 int32_t markColour, int32_t mapFlag, int32_t& blocksChecked, int64_t& sumX, int64_t& sumY,
                 std::span<const uint8_t> maskBlocks, std::span<uint8_t> previousValues,
                 std::span<uint32_t> mapCounters) override;
  int32_t MotionGrid(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize, int32_t& cols,
                     int32_t& rows) override;
  int32_t MotionBlockMask(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize,
                          std::span<const MotionRect> rects, std::span<uint8_t> maskBlocks) override;

 private:
  std::string unavailable_;
  std::deque<ScriptedMotion> script_;
  std::vector<MotionCall> calls_;
  int32_t gridCalls_ = 0;
  int32_t blockMaskCalls_ = 0;
  std::vector<MotionRect> lastMaskRects_;
};

}  // namespace vorlane::testing
