// The motion analysis of one frame: the library's block comparison in place on the motion picture,
// with the engine's rules around it (mask blocks, level clamp, frames to skip, trigger count, cloud
// filter, centroid and crosshairs). Owns the buffers the comparison keeps between frames.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "app/engine/view/crosshairs.h"
#include "app/engine/view/mask_stamp.h"
#include "app/settings/masks/mask.h"
#include "app/settings/masks/mask_region.h"
#include "app/engine/seams/motion_detector.h"
#include "platform/time/clock.h"
#include "platform/time/oledate.h"

namespace vorlane {

class DIBSection;
class Masks;
class Settings;
struct MonitoringState;

struct MotionStepResult {
  bool trigger = false;
  int32_t moving = 0;
  int32_t checked = 0;
  int32_t centreX = 0;  // centroid of the moving blocks' corners; (0, 0) when none moved
  int32_t centreY = 0;
};

// Block and step as the comparison uses them: step >= 1 and 1 <= block <= step.
struct BlockGrid {
  int32_t block = 0;
  int32_t step = 0;
  bool operator==(const BlockGrid&) const = default;
};
BlockGrid ClampBlockGrid(int32_t blockSize, int32_t stepSize);

// What the motion map's counters were made for: the picture size and the block grid.
struct MotionMapLayout {
  int32_t width = 0;
  int32_t height = 0;
  int32_t block = 0;
  int32_t step = 0;
  bool operator==(const MotionMapLayout&) const = default;
};

class MotionStep {
 public:
  MotionStep(MotionDetector& detector, const Clock& clock);

  // Fits the buffers to the size and the current block and step; true when remade. A remake
  // zero-fills them, sets FramesToSkip to 1 and restarts the motion map (MapLastClear).
  bool EnsureMotionBuffers(int32_t width, int32_t height, Settings& settings, MonitoringState& state);

  // Analyses the frame in place: highlights, masks and, on a trigger, crosshairs are drawn into
  // it. Stores the adapted level only when FramesToSkip is 0 and never lowers FramesToSkip.
  MotionStepResult Analyse(DIBSection& motionPicture, Settings& settings, MonitoringState& state);

  // The motion map: one counter per block position, row by row, GridColumns() x GridRows().
  std::span<const uint32_t> MotionMap() const { return mapCounters_; }
  int32_t GridColumns() const { return columns_; }
  int32_t GridRows() const { return rows_; }
  OleDate MapLastClear() const { return mapLastClear_; }
  // The size and grid the counters were made for; all 0 before the first buffers.
  MotionMapLayout MapLayout() const {
    if (layout_.width < 0) return {};
    return {layout_.width, layout_.height, layout_.grid.block, layout_.grid.step};
  }
  // Clears the map's counters and restarts its history.
  void ClearMotionMap(Settings& settings);

 private:
  struct Layout {
    int32_t width = -1;
    int32_t height = -1;
    BlockGrid grid;
    bool operator==(const Layout&) const = default;
  };

  BlockGrid ReadBlockGrid(const Settings& settings);
  bool DetectorReady();
  bool MaskValuesUnchanged(const Masks& masks) const;
  void RefreshMaskBlocks(Settings& settings, MonitoringState& state);
  int32_t Compare(DIBSection& picture, const Settings& settings, bool countMap, int32_t& level, int32_t& checked,
                  int64_t& sumX, int64_t& sumY);

  MotionDetector& detector_;
  const Clock& clock_;

  Layout layout_;
  int32_t columns_ = 0;
  int32_t rows_ = 0;
  std::vector<uint8_t> previousValues_;
  std::vector<uint32_t> mapCounters_;
  OleDate mapLastClear_ = 0;

  bool maskBuilt_ = false;
  std::vector<StoredMask> maskValues_;  // the masks the region was built from
  std::optional<MaskRegion> maskRegion_;
  std::vector<MotionRect> maskRects_;
  std::vector<uint8_t> maskBlocks_;
  int32_t maskedBlocks_ = 0;
  MaskStamp maskStamp_;

  std::optional<std::pair<int32_t, int32_t>> loggedBlockGrid_;
  bool loggedUnavailable_ = false;
  bool loggedRefusal_ = false;
};

}  // namespace vorlane
