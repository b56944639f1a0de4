// The motion picture: each grab's frame as the motion step analyses and marks it, and as the motion
// window shows it at 1:1. The processed frame is made by lending it these pixels instead of copying
// them: the two swap buffers, the overlay is drawn on the processed frame, and the rows it covers
// are kept here. Whole() makes the picture whole again from the processed frame when something reads
// it before the next grab (the motion window redrawing between frames, a tick without a grab).
#pragma once

#include <cstdint>

#include "app/engine/view/kept_rows.h"
#include "imaging/dib_section.h"

namespace vorlane {

class MotionPicture {
 public:
  bool IsEmpty() const { return Current().IsEmpty(); }
  int32_t Width() const { return Current().Width(); }
  int32_t Height() const { return Current().Height(); }

  // The grab: a copy of the frame, reallocating only when the size changed. An empty frame, or one
  // there is no memory for, changes nothing.
  void CopyFrom(const DIBSection& frame);
  // The picture in its own pixels, taken back from the processed frame first when lent.
  DIBSection& Whole();
  // Swaps buffers with the processed frame, whose old pixels become this picture's spare ones. Until
  // the next CopyFrom or Whole the frame may change only in the rows kept in RowsDrawnOver().
  void LendTo(DIBSection& frame);
  KeptRows& RowsDrawnOver() { return drawnOver_; }
  bool Lent() const { return lentTo_ != nullptr; }

 private:
  const DIBSection& Current() const { return lentTo_ ? *lentTo_ : picture_; }

  DIBSection picture_;
  DIBSection* lentTo_ = nullptr;
  KeptRows drawnOver_;
};

// What the motion window reads: the engine's motion picture, made whole when read, or a picture
// someone else keeps (the capture's own before the engine grabs). Null when neither.
class MotionPictureRef {
 public:
  MotionPictureRef() = default;
  // Both convert implicitly, as a reference would; a temporary picture is refused.
  MotionPictureRef(const DIBSection& picture) : picture_(&picture) {}
  MotionPictureRef(const DIBSection&&) = delete;
  MotionPictureRef(MotionPicture& motion) : motion_(&motion) {}

  // The picture's pixels; null for none.
  const DIBSection* Picture() const { return motion_ ? &motion_->Whole() : picture_; }
  // Sizes without making the picture whole; 0 for none.
  int32_t Width() const;
  int32_t Height() const;
  bool IsEmpty() const;

 private:
  const DIBSection* picture_ = nullptr;
  MotionPicture* motion_ = nullptr;
};

// Copies the picture into the target, reallocating only when the size changed; false (target
// unchanged) for an empty source or when there is no memory for the new size.
bool CopyPicture(const DIBSection& source, DIBSection& target);

}  // namespace vorlane
