/*
 * Turns one video frame into a motion decision. Analyse fits the buffers to the picture and block
 * grid, refreshes the mask blocks, has the detector compare the frame with the previous one, then
 * applies the level clamp, trigger count and cloud filter. The buffer and mask steps come first
 * because either may set FramesToSkip, which Analyse reads straight after them. Previous values,
 * map counters and mask flags live between frames and must all match the same layout.
 */
#include "app/engine/detection/motion_step.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/engine/monitoring_state.h"
#include "app/common/round_to_long.h"
#include "app/common/daily_log.h"
#include "app/common/error_report.h"
#include "app/settings/settings.h"
#include "imaging/dib_section.h"

namespace vorlane {
namespace {

// A negative bound is no bound.
int32_t ClampLevel(int32_t level, const Settings& settings) {
  if (!settings.DetectionLogicLevelLimit) return level;
  // The minimum is applied last, so it wins when the bounds cross: with a maximum of 40 and a
  // minimum of 60, level 50 becomes 40 and then 60.
  if (settings.DetectionLogicLevelMax >= 0 && level > settings.DetectionLogicLevelMax)
    level = settings.DetectionLogicLevelMax;
  if (settings.DetectionLogicLevelMin >= 0 && level < settings.DetectionLogicLevelMin)
    level = settings.DetectionLogicLevelMin;
  return level;
}

// More than that share of the checked blocks moving at once is taken for a change of light, not
// motion. A level of 1 or more switches the filter off.
bool CloudCovers(float level, const MotionStepResult& result) {
  // The comparison is strict: at level 0.5 with 400 checked blocks, 200 moving blocks still count
  // as motion and 201 are filtered out.
  return level < 1 && static_cast<double>(level) * result.checked < result.moving;
}

int32_t CentreOf(int64_t sum, int32_t count) {
  return count > 0 ? RoundToLong(static_cast<double>(sum) / count) : 0;
}

}  // namespace

BlockGrid ClampBlockGrid(int32_t blockSize, int32_t stepSize) {
  // The step is raised to 1 first because std::clamp needs an upper bound not below the lower one.
  // Block 16 with step 8 gives 8 and 8; 0 with 0 gives 1 and 1.
  const int32_t step = std::max(stepSize, 1);
  return {std::clamp(blockSize, 1, step), step};
}

MotionStep::MotionStep(MotionDetector& detector, const Clock& clock) : detector_(detector), clock_(clock) {}

BlockGrid MotionStep::ReadBlockGrid(const Settings& settings) {
  const BlockGrid grid = ClampBlockGrid(settings.DetectionBlockSize, settings.DetectionStepSize);
  const std::pair read{settings.DetectionBlockSize, settings.DetectionStepSize};
  // Usable settings forget the logged pair, so the same bad pair is logged again if it comes back.
  // While a bad pair stays unchanged it is logged once, although this runs for every analysed
  // frame.
  if (grid == BlockGrid{read.first, read.second}) {
    loggedBlockGrid_.reset();
  } else if (loggedBlockGrid_ != read) {
    loggedBlockGrid_ = read;
    WriteLog("Motion block size " + std::to_string(read.first) + " and step size " + std::to_string(read.second) +
             " out of range: using block size " + std::to_string(grid.block) + " and step size " +
             std::to_string(grid.step));
  }
  return grid;
}

bool MotionStep::DetectorReady() {
  if (detector_.Available()) return true;
  if (!loggedUnavailable_) {
    loggedUnavailable_ = true;
    WriteLog("Motion detection library not available (" + detector_.Unavailable() + "): no motion is detected");
  }
  return false;
}

bool MotionStep::EnsureMotionBuffers(int32_t width, int32_t height, Settings& settings, MonitoringState& state) {
  // Sizes are raised to at least 0 while a new layout_ holds -1, so the first call remakes the
  // buffers even for an empty picture.
  const Layout wanted{std::max(width, 0), std::max(height, 0), ReadBlockGrid(settings)};
  if (wanted == layout_) return false;
  if (wanted.width != layout_.width || wanted.height != layout_.height)
    WriteLog("Allocating memory for " + std::to_string(wanted.width) + " x " + std::to_string(wanted.height));
  layout_ = wanted;

  columns_ = 0;
  rows_ = 0;
  // With no detector, or a grid it refuses, both counts end at 0 and the buffers below become
  // empty.
  if (DetectorReady() &&
      detector_.MotionGrid(wanted.width, wanted.height, wanted.grid.block, wanted.grid.step, columns_, rows_) < 0) {
    columns_ = 0;
    rows_ = 0;
  }
  const size_t positions = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
  const auto blockPixels = static_cast<size_t>(wanted.grid.block) * static_cast<size_t>(wanted.grid.block);
  // One byte is kept per pixel of every compared block: 80 positions of 4 x 4 blocks take 80 * 16
  // = 1280 bytes.
  previousValues_.assign(positions * blockPixels, 0);
  mapCounters_.assign(positions, 0);
  maskBlocks_.assign(positions, 0);
  // The mask flags were just zeroed for a new grid, so RefreshMaskBlocks must rebuild them even if
  // no mask value changed.
  maskBuilt_ = false;

  // The first comparison after a remake runs against an empty previous frame.
  state.FramesToSkip = 1;
  ClearMotionMap(settings);
  return true;
}

void MotionStep::ClearMotionMap(Settings& settings) {
  std::fill(mapCounters_.begin(), mapCounters_.end(), 0U);
  mapLastClear_ = OleNow(clock_);
  settings.MapLastClear = mapLastClear_;
}

bool MotionStep::MaskValuesUnchanged(const Masks& masks) const {
  // Equal counts are checked first so that the iterator below cannot run past the stored values.
  if (static_cast<size_t>(masks.Count()) != maskValues_.size()) return false;
  auto value = maskValues_.begin();
  for (const Mask& mask : masks) {
    if (!(mask.Stored() == *value++)) return false;
  }
  return true;
}

// The region is rebuilt only when a mask's values change, so a steady frame allocates nothing.
void MotionStep::RefreshMaskBlocks(Settings& settings, MonitoringState& state) {
  if (maskBuilt_ && MaskValuesUnchanged(settings.Masks)) return;
  maskValues_.clear();
  for (const Mask& mask : settings.Masks) maskValues_.push_back(mask.Stored());
  std::optional<MaskRegion> region = settings.Masks.BuildRegion(layout_.width, layout_.height);
  // Changed values can still give the same region; the block flags then stay valid and no frame is
  // skipped. maskBuilt_ is tested too, since a first build without a region would otherwise look
  // unchanged.
  if (maskBuilt_ && region == maskRegion_) return;
  maskRegion_ = std::move(region);
  maskBuilt_ = true;
  // Previous values are kept per compared block: a new set of blocks needs a fresh start.
  state.FramesToSkip = 1;

  maskRects_.clear();
  if (maskRegion_) {
    for (const MaskRect& r : maskRegion_->Rects()) maskRects_.push_back({r.left, r.top, r.right, r.bottom});
  }
  std::fill(maskBlocks_.begin(), maskBlocks_.end(), uint8_t{0});
  maskedBlocks_ = 0;
  if (maskRects_.empty() || maskBlocks_.empty() || !DetectorReady()) return;
  const int32_t marked = detector_.MotionBlockMask(layout_.width, layout_.height, layout_.grid.block,
                                                   layout_.grid.step, maskRects_, maskBlocks_);
  maskedBlocks_ = std::max(marked, 0);
}

int32_t MotionStep::Compare(DIBSection& picture, const Settings& settings, bool countMap, int32_t& level,
                            int32_t& checked, int64_t& sumX, int64_t& sumY) {
  if (!DetectorReady()) return 0;
  const std::span<uint8_t> bits = picture.Bits();
  const MotionFrame frame{bits.data(), bits.size(), picture.Width(), picture.Height(), picture.BytesPerScanLine(),
                          3, 1};
  // Masking to 24 bits keeps a real colour from being negative, as -1 stands for no highlighting.
  const int32_t mark = settings.OverlayHighlightBlocks ? (settings.OverlayHighlightColour & 0xFFFFFF) : -1;
  const std::span<const uint8_t> mask =
      maskedBlocks_ > 0 ? std::span<const uint8_t>(maskBlocks_) : std::span<const uint8_t>();
  // The detector works on a copy, so a refused comparison leaves the caller's level untouched.
  int32_t adapted = level;
  const int32_t moving = detector_.Motion(frame, layout_.grid.block, layout_.grid.step, adapted, mark, countMap ? 1 : 0,
                                          checked, sumX, sumY, mask, previousValues_, mapCounters_);
  if (moving < 0) {
    if (!loggedRefusal_) {
      loggedRefusal_ = true;
      WriteLog("Motion comparison refused for " + std::to_string(layout_.width) + " x " +
               std::to_string(layout_.height) + ", block size " + std::to_string(layout_.grid.block) +
               ", step size " + std::to_string(layout_.grid.step) + ": no motion is detected");
    }
    checked = 0;
    sumX = 0;
    sumY = 0;
    return 0;
  }
  // A comparison that succeeds rearms the log, so each new run of refusals is logged once.
  loggedRefusal_ = false;
  level = adapted;
  return moving;
}

MotionStepResult MotionStep::Analyse(DIBSection& motionPicture, Settings& settings, MonitoringState& state) {
  MotionStepResult result;
  if (motionPicture.IsEmpty()) return result;
  ProcedureTrap trap{"DetectMotion", "Common"};
  try {
    trap.Step(10);
    EnsureMotionBuffers(motionPicture.Width(), motionPicture.Height(), settings, state);
    trap.Step(20);
    RefreshMaskBlocks(settings, state);
    // Compare still runs on a skipped frame, so that the next one has previous values to be
    // compared with; only its outcome is held back.
    const bool skipping = state.FramesToSkip != 0;

    trap.Step(40);
    int32_t level = settings.DetectionLogicLevel;
    int64_t sumX = 0;
    int64_t sumY = 0;
    // A skipped frame is no motion, so it does not count in the map either.
    result.moving = Compare(motionPicture, settings, settings.MapEnabled && !skipping, level, result.checked, sumX,
                            sumY);
    trap.Step(50);
    level = ClampLevel(level, settings);
    trap.Step(60);
    // On a skipped frame the level was adapted against stale or zeroed values, so it is not
    // stored.
    if (!skipping) settings.DetectionLogicLevel = level;

    trap.Step(70);
    // The masks are stamped after the comparison, so their drawn pixels do not count as movement
    // in this frame.
    maskStamp_.Draw(motionPicture, settings);
    trap.Step(80);
    // The count must exceed the setting: with a trigger of 5, the sixth moving block sets it off.
    result.trigger = !skipping && result.moving > settings.DetectionLogicTrigger;
    trap.Step(90);
    result.centreX = CentreOf(sumX, result.moving);
    result.centreY = CentreOf(sumY, result.moving);
    trap.Step(100);
    if (result.trigger && CloudCovers(settings.DetectionCloudFilterLevel, result)) result.trigger = false;
    trap.Step(110);
    if (result.trigger && settings.OverlayCrossHairs && (result.centreX > 0 || result.centreY > 0)) {
      // The size grows with the square root of the moving count: 100 moving blocks give 10 + 10 =
      // 20.
      const int32_t size = RoundToLong(std::sqrt(static_cast<double>(result.moving)) + 10);
      DrawCrossHairs(motionPicture, result.centreX, result.centreY, size, settings.OverlayCrossHairsStyle,
                     settings.OverlayCrossHairsColour);
    }
  } catch (...) {
    trap.Report();
  }
  return result;
}

}  // namespace vorlane
