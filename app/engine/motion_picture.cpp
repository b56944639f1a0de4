/*
 * Moves pixels between the motion picture and the processed frame. CopyFrom fills the picture,
 * LendTo swaps its buffer into the frame and remembers the frame's address, and Whole copies the
 * pixels back and restores the rows drawn over. The frame must therefore stay alive and in place
 * while lent.
 */
#include "app/engine/motion_picture.h"

#include <cstring>
#include <utility>

namespace vorlane {

bool CopyPicture(const DIBSection& source, DIBSection& target) {
  if (source.IsEmpty()) return false;
  if (target.Width() != source.Width() || target.Height() != source.Height() || target.IsEmpty()) {
    if (!target.CreateForOverwrite(source.Width(), source.Height())) return false;
  }
  std::memcpy(target.PointerToBits(), source.PointerToBits(), source.Bits().size());
  return true;
}

void MotionPicture::CopyFrom(const DIBSection& frame) {
  if (!CopyPicture(frame, picture_)) return;
  // The new pixels replace the lent ones, so the loan ends without copying anything back.
  lentTo_ = nullptr;
  drawnOver_.Clear();
}

DIBSection& MotionPicture::Whole() {
  if (lentTo_) {
    CopyPicture(*lentTo_, picture_);
    // Must follow the copy, which brings the drawn-over rows along with the rest.
    drawnOver_.PutBack(picture_);
    drawnOver_.Clear();
    lentTo_ = nullptr;
  }
  return picture_;
}

void MotionPicture::LendTo(DIBSection& frame) {
  // Ends an earlier loan first; otherwise the swap would hand over the spare buffer instead of the
  // picture.
  Whole();
  drawnOver_.Clear();
  std::swap(picture_, frame);
  lentTo_ = &frame;
}

int32_t MotionPictureRef::Width() const {
  if (motion_) return motion_->IsEmpty() ? 0 : motion_->Width();
  return picture_ && !picture_->IsEmpty() ? picture_->Width() : 0;
}

int32_t MotionPictureRef::Height() const {
  if (motion_) return motion_->IsEmpty() ? 0 : motion_->Height();
  return picture_ && !picture_->IsEmpty() ? picture_->Height() : 0;
}

bool MotionPictureRef::IsEmpty() const { return motion_ ? motion_->IsEmpty() : !picture_ || picture_->IsEmpty(); }

}  // namespace vorlane
