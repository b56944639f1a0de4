/*
 * Checks how a motion picture lends its pixels to the processed frame and gets them back clean.
 * Rows are kept before an overlay is drawn over them, and reading the whole picture later ends the
 * loan and undoes the overlay on its own side only. Reading the size leaves the loan in place.
 */
#include "app/engine/motion_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace vorlane {
namespace {

constexpr int kMotionWidth = 6;
constexpr int kMotionHeight = 5;

DIBSection FilledPicture(uint8_t value, int width = kMotionWidth, int height = kMotionHeight) {
  DIBSection picture;
  picture.Create(width, height);
  std::fill(picture.Bits().begin(), picture.Bits().end(), value);
  return picture;
}

// An empty picture passes too, so this check alone does not prove that there are pixels.
bool AllBytesAre(const DIBSection& picture, uint8_t value) {
  return std::all_of(picture.Bits().begin(), picture.Bits().end(), [value](uint8_t b) { return b == value; });
}

// An overlay over memory rows 1 and 2 of the lent frame, kept first as the overlay stamp keeps them.
void DrawOverRows(MotionPicture& motion, DIBSection& frame, uint8_t ink) {
  // Keep must come before the ink, since it saves the rows as they are at that moment. Kept
  // afterwards, the overlay itself would come back as part of the motion picture.
  motion.RowsDrawnOver().Keep(frame, 1, 2);
  // A row is 6 x 3 = 18 bytes padded to 20, so the fill covers bytes 20 to 59, padding included.
  const size_t line = static_cast<size_t>(frame.BytesPerScanLine());
  std::fill_n(frame.PointerToBits() + line, 2 * line, ink);
}

TEST(MotionPictureTest, TheProcessedFrameTakesThePixelsAndTheMotionPictureComesBackWithoutTheOverlay) {
  const DIBSection grabbed = FilledPicture(40);
  MotionPicture motion;
  motion.CopyFrom(grabbed);
  DIBSection frame;
  motion.LendTo(frame);
  ASSERT_TRUE(motion.Lent());
  EXPECT_TRUE(AllBytesAre(frame, 40));
  DrawOverRows(motion, frame, 255);
  EXPECT_EQ(motion.Width(), kMotionWidth);  // sizes are read without taking the pixels back
  EXPECT_EQ(motion.Height(), kMotionHeight);
  EXPECT_TRUE(motion.Lent());

  EXPECT_TRUE(AllBytesAre(motion.Whole(), 40));
  EXPECT_FALSE(motion.Lent());
  EXPECT_FALSE(AllBytesAre(frame, 40));  // the processed frame keeps its overlay

  // Lending again without a grab between lends the clean picture, not the frame with its overlay.
  motion.LendTo(frame);
  EXPECT_TRUE(AllBytesAre(frame, 40));
}

TEST(MotionPictureTest, AGrabReplacesALentPictureAndLeavesTheProcessedFrameAlone) {
  MotionPicture motion;
  motion.CopyFrom(FilledPicture(40));
  DIBSection frame;
  motion.LendTo(frame);
  DrawOverRows(motion, frame, 255);
  // Remembers the frame with its overlay, to show later that a new grab did not touch it.
  const DIBSection processed = [&] {
    DIBSection copy;
    CopyPicture(frame, copy);
    return copy;
  }();

  motion.CopyFrom(DIBSection());  // an empty grab changes nothing
  EXPECT_TRUE(motion.Lent());
  // The new grab has another size, so the width check cannot pass on the old picture.
  motion.CopyFrom(FilledPicture(70, 8, 4));
  EXPECT_FALSE(motion.Lent());
  EXPECT_EQ(motion.Width(), 8);
  EXPECT_TRUE(AllBytesAre(motion.Whole(), 70));
  EXPECT_TRUE(std::equal(frame.Bits().begin(), frame.Bits().end(), processed.Bits().begin(), processed.Bits().end()));
}

TEST(MotionPictureTest, TheWindowsReadTheMotionPictureWholeOrAPlainPicture) {
  MotionPicture motion;
  EXPECT_TRUE(MotionPictureRef(motion).IsEmpty());
  EXPECT_EQ(MotionPictureRef().Picture(), nullptr);
  EXPECT_EQ(MotionPictureRef().Width(), 0);

  const DIBSection plain = FilledPicture(9, 3, 2);
  const MotionPictureRef plainRef(plain);
  // The reference hands out the very same picture and not a copy, so plain must outlive it.
  EXPECT_EQ(plainRef.Picture(), &plain);
  EXPECT_EQ(plainRef.Height(), 2);

  motion.CopyFrom(FilledPicture(40));
  DIBSection frame;
  motion.LendTo(frame);
  DrawOverRows(motion, frame, 255);
  const MotionPictureRef ref(motion);
  // Asking for the width keeps the loan, while Picture below must give the pixels without the
  // overlay.
  EXPECT_EQ(ref.Width(), kMotionWidth);
  EXPECT_TRUE(motion.Lent());
  ASSERT_NE(ref.Picture(), nullptr);
  EXPECT_TRUE(AllBytesAre(*ref.Picture(), 40));
}

}  // namespace
}  // namespace vorlane
