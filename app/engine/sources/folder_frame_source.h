// The JPEG files of one folder (".jpg" and ".jpeg", any case), given in name order ignoring case
// and again from the first after the last. The folder is listed when the source connects. A file
// that cannot be read or decoded is a failed grab with the reason in LastError; the picture then
// stays the last good one and the next grab moves on to the next file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/engine/sources/frame_source.h"
#include "imaging/dib_section.h"
#include "platform/data/bytes.h"

namespace vorlane {

class FolderFrameSource final : public FrameSource {
 public:
  explicit FolderFrameSource(std::string folder);

  // The file names found by the last Connect, in the order they are given.
  const std::vector<std::string>& FileNames() const { return names_; }

  const DIBSection& Picture() const override { return picture_; }

 protected:
  std::string CheckSource() override;
  bool NextFrame() override;

 private:
  std::string folder_;
  std::vector<std::string> names_;
  size_t next_ = 0;
  Bytes bytes_;
  DIBSection picture_;
  DIBSection decoded_;
};

}  // namespace vorlane
