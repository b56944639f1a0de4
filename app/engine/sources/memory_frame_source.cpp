/*
 * Steps an optional index through the stored frames, where no index means nothing was grabbed
 * since the last connect.
 */
#include "app/engine/sources/memory_frame_source.h"

#include <algorithm>

namespace vorlane {

MemoryFrameSource::MemoryFrameSource(std::vector<DIBSection> frames) {
  for (DIBSection& frame : frames) AddFrame(std::move(frame));
}

bool MemoryFrameSource::AddFrame(DIBSection frame) {
  if (frame.IsEmpty()) return false;
  frames_.push_back(std::move(frame));
  return true;
}

const DIBSection& MemoryFrameSource::Picture() const { return current_ ? frames_[*current_] : none_; }

std::string MemoryFrameSource::CheckSource() {
  current_.reset();
  return frames_.empty() ? "The memory source holds no frames" : "";
}

bool MemoryFrameSource::NextFrame() {
  // With three frames the index runs 0, 1, 2, 0. CheckSource refuses an empty list, so the modulo
  // never divides by zero.
  current_ = current_ ? (*current_ + 1) % frames_.size() : 0;
  return true;
}

}  // namespace vorlane
