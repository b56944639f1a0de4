// Frames already decoded in memory, given in turn and again from the first after the last. The
// current frame is the stored one itself, so a grab copies nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "app/engine/sources/frame_source.h"
#include "imaging/dib_section.h"

namespace vorlane {

class MemoryFrameSource final : public FrameSource {
 public:
  MemoryFrameSource() = default;
  explicit MemoryFrameSource(std::vector<DIBSection> frames);

  // Appends a frame; an empty one is refused with false.
  bool AddFrame(DIBSection frame);
  size_t FrameCount() const { return frames_.size(); }

  const DIBSection& Picture() const override;

 protected:
  std::string CheckSource() override;
  bool NextFrame() override;

 private:
  std::vector<DIBSection> frames_;
  std::optional<size_t> current_;
  DIBSection none_;
};

}  // namespace vorlane
