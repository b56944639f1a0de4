// What the motion step calls of the motion library, as a seam: the real library bound by file
// name, or a scripted detector in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "vorlane/motion.h"

namespace vorlane {

class MotionLibrary;

class MotionDetector {
 public:
  virtual ~MotionDetector() = default;

  // True when every call below can run; otherwise Unavailable() says why.
  virtual bool Available() const = 0;
  virtual std::string Unavailable() const = 0;

  // As the library's exports, buffer lengths taken from the spans; -1 is a refused call.
  virtual int32_t Motion(const MotionFrame& frame, int32_t blockSize, int32_t stepSize, int32_t& threshold,
                         int32_t markColour, int32_t mapFlag, int32_t& blocksChecked, int64_t& sumX,
                         int64_t& sumY, std::span<const uint8_t> maskBlocks, std::span<uint8_t> previousValues,
                         std::span<uint32_t> mapCounters) = 0;
  virtual int32_t MotionGrid(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize, int32_t& cols,
                             int32_t& rows) = 0;
  virtual int32_t MotionBlockMask(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize,
                                  std::span<const MotionRect> rects, std::span<uint8_t> maskBlocks) = 0;
};

// The motion library loaded by its file name (from the program's folder, else the linker's path).
class LibraryMotionDetector final : public MotionDetector {
 public:
  LibraryMotionDetector();
  // Loads exactly this file.
  explicit LibraryMotionDetector(const std::string& path);
  ~LibraryMotionDetector() override;

  bool Available() const override;
  std::string Unavailable() const override;
  int32_t Motion(const MotionFrame& frame, int32_t blockSize, int32_t stepSize, int32_t& threshold,
                 int32_t markColour, int32_t mapFlag, int32_t& blocksChecked, int64_t& sumX, int64_t& sumY,
                 std::span<const uint8_t> maskBlocks, std::span<uint8_t> previousValues,
                 std::span<uint32_t> mapCounters) override;
  int32_t MotionGrid(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize, int32_t& cols,
                     int32_t& rows) override;
  int32_t MotionBlockMask(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize,
                          std::span<const MotionRect> rects, std::span<uint8_t> maskBlocks) override;

 private:
  std::unique_ptr<MotionLibrary> library_;
};

}  // namespace vorlane
