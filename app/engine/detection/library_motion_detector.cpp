/*
 * Passes motion analysis on to a MotionLibrary that the detector owns. Available and Unavailable
 * tell whether the needed functions are present and, if not, why; callers should ask them before
 * using the forwarding methods, which add no check of their own.
 */
#include "app/engine/seams/motion_detector.h"

#include "vorlane/motion_library.h"

namespace vorlane {

LibraryMotionDetector::LibraryMotionDetector() : library_(std::make_unique<MotionLibrary>()) {}

LibraryMotionDetector::LibraryMotionDetector(const std::string& path)
    : library_(std::make_unique<MotionLibrary>(path)) {}

// Defined here because unique_ptr needs the complete MotionLibrary type to delete it.
LibraryMotionDetector::~LibraryMotionDetector() = default;

bool LibraryMotionDetector::Available() const {
  // A library with only two of the three functions counts as unavailable.
  return library_->HasMotion() && library_->HasMotionGrid() && library_->HasMotionBlockMask();
}

std::string LibraryMotionDetector::Unavailable() const {
  if (Available()) return "";
  // The library's own error comes first. The general text covers one that reports no error yet
  // lacks a function.
  if (!library_->Error().empty()) return library_->Error();
  return std::string(MotionLibrary::kFileName) + " lacks Motion, MotionGrid or MotionBlockMask";
}

int32_t LibraryMotionDetector::Motion(const MotionFrame& frame, int32_t blockSize, int32_t stepSize,
                                      int32_t& threshold, int32_t markColour, int32_t mapFlag,
                                      int32_t& blocksChecked, int64_t& sumX, int64_t& sumY,
                                      std::span<const uint8_t> maskBlocks, std::span<uint8_t> previousValues,
                                      std::span<uint32_t> mapCounters) {
  // The references and spans go through unchanged, so whatever the library writes to the
  // threshold, counts or sums lands directly in the caller's variables.
  return library_->Motion(frame, blockSize, stepSize, threshold, markColour, mapFlag, blocksChecked, sumX, sumY,
                          maskBlocks, previousValues, mapCounters);
}

int32_t LibraryMotionDetector::MotionGrid(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize,
                                          int32_t& cols, int32_t& rows) {
  return library_->MotionGrid(width, height, blockSize, stepSize, cols, rows);
}

int32_t LibraryMotionDetector::MotionBlockMask(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize,
                                               std::span<const MotionRect> rects, std::span<uint8_t> maskBlocks) {
  return library_->MotionBlockMask(width, height, blockSize, stepSize, rects, maskBlocks);
}

}  // namespace vorlane
