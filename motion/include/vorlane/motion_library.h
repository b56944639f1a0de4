// Binds the motion library by file and export name, the way every component that uses it does.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "vorlane/motion.h"

namespace vorlane {

class MotionLibrary {
 public:
  static constexpr const char* kFileName = "libvorlane-motion.so";

  // Loads kFileName from the running executable's folder, else through the dynamic linker's search
  // (which honours the executable's RUNPATH).
  MotionLibrary();
  // Loads exactly this file.
  explicit MotionLibrary(const std::string& path);
  ~MotionLibrary();
  MotionLibrary(const MotionLibrary&) = delete;
  MotionLibrary& operator=(const MotionLibrary&) = delete;

  // True when the file loaded and every export was found.
  bool Loaded() const;
  // Why the file or an export is missing, for the caller's log; empty when Loaded().
  const std::string& Error() const { return error_; }
  // The file the exports came from; empty when none was found.
  const std::string& Path() const { return path_; }

  bool HasMotion() const { return motion_ != nullptr; }
  bool HasMotionGrid() const { return motionGrid_ != nullptr; }
  bool HasMotionBlockMask() const { return motionBlockMask_ != nullptr; }
  bool HasFlipImage() const { return flipImage_ != nullptr; }
  bool HasStringSearch() const { return stringSearch_ != nullptr; }
  bool HasEnhanceImage() const { return enhanceImage_ != nullptr; }

  // The exports with their buffer sizes taken from the spans. A missing export returns -1 like a
  // refused call (StringSearch also sets position to -1).
  int32_t Motion(const MotionFrame& frame, int32_t blockSize, int32_t stepSize, int32_t& threshold,
                 int32_t markColour, int32_t mapFlag, int32_t& blocksChecked, int64_t& sumX, int64_t& sumY,
                 std::span<const uint8_t> maskBlocks, std::span<uint8_t> previousValues,
                 std::span<uint32_t> mapCounters) const;
  int32_t MotionGrid(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize, int32_t& cols,
                     int32_t& rows) const;
  int32_t MotionBlockMask(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize,
                          std::span<const MotionRect> rects, std::span<uint8_t> maskBlocks) const;
  int32_t FlipImage(std::span<uint8_t> pixels, int16_t width, int16_t height, int16_t mode) const;
  int32_t StringSearch(std::span<const uint8_t> pattern, std::span<const uint8_t> buffer,
                       int32_t& position) const;
  int32_t EnhanceImage(std::span<uint8_t> pixels, int16_t width, int16_t height, double gamma,
                       int16_t offset) const;

 private:
  void Load(const std::string& path);
  void Bind();

  void* handle_ = nullptr;
  std::string error_;
  std::string path_;
  decltype(&::Motion) motion_ = nullptr;
  decltype(&::MotionGrid) motionGrid_ = nullptr;
  decltype(&::MotionBlockMask) motionBlockMask_ = nullptr;
  decltype(&::FlipImage) flipImage_ = nullptr;
  decltype(&::StringSearch) stringSearch_ = nullptr;
  decltype(&::EnhanceImage) enhanceImage_ = nullptr;
};

}  // namespace vorlane
