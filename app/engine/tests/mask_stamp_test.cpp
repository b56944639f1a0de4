/*
 * Checks that MaskStamp lays exactly the bytes that DrawMasks lays through a painter. Both draw on
 * equal noise frames, and the whole buffers are compared. One stamp_ lives through a test, so what
 * it keeps from an earlier draw must follow each later change of masks, border or frame size.
 */
#include "app/engine/view/mask_stamp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "app/engine/view/mask_drawing.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "imaging/dib_painter.h"

namespace vorlane {
namespace {

constexpr int32_t kStampRed = 0x0000FF, kStampBlue = 0xFF0000, kStampGreen = 0x00FF00;

// The same size and seed give the same bytes, which lets a test make equal frames without copying.
// Noise also shows up a pixel in a hatch gap that was wrongly overwritten, which a flat background
// might hide.
DIBSection StampNoiseFrame(int32_t width, int32_t height, uint32_t seed) {
  DIBSection frame;
  frame.Create(width, height);
  std::mt19937 random(seed);
  for (uint8_t& byte : frame.Bits()) byte = static_cast<uint8_t>(random());
  return frame;
}

std::vector<uint8_t> StampBitsOf(const DIBSection& frame) { return {frame.Bits().begin(), frame.Bits().end()}; }

class MaskStampTest : public testing::ProgramFolderTest {
 protected:
  // The stamp and the painter each draw onto the same frame; every byte must agree.
  void ExpectStampMatchesPainter(int32_t width, int32_t height, const char* label) {
    const DIBSection frame = StampNoiseFrame(width, height, static_cast<uint32_t>(width * 7 + height));
    DIBSection painted = StampNoiseFrame(width, height, static_cast<uint32_t>(width * 7 + height));
    {
      DIBPainter painter(painted);
      DrawMasks(painter.Painter(), width, height, settings_);
    }
    DIBSection stamped = StampNoiseFrame(width, height, static_cast<uint32_t>(width * 7 + height));
    stamp_.Draw(stamped, settings_);
    // Without this check the comparison would also pass if neither side drew anything.
    EXPECT_NE(StampBitsOf(painted), StampBitsOf(frame)) << label << ": the masks draw something";
    EXPECT_EQ(StampBitsOf(stamped), StampBitsOf(painted)) << label << " at " << width << " x " << height;
    EXPECT_TRUE(stamp_.KeepsPixels()) << label;
  }

  // Position and size are fractions of the frame: a left of 0.1 on a 320 pixel wide frame is pixel
  // 32.
  Mask& AddMask(double left, double top, double width, double height, bool transparent, int32_t colour) {
    return settings_.Masks.Add(Mask(StoredMask{.Enabled = true, .Visible = true, .Left = left, .Top = top,
                                               .Width = width, .Height = height, .Transparent = transparent,
                                               .Colour = colour}));
  }

  Settings settings_;
  MaskStamp stamp_;
};

// Solid and hatched masks, with and without the border, on frames whose rows are padded or not.
TEST_F(MaskStampTest, LaysTheSamePixelsAsThePainter) {
  struct Case {
    const char* label;
    bool transparent;
    bool border;
    int32_t borderSize;
  };
  const Case cases[] = {
      {"solid", false, false, 2}, {"hatched", true, false, 2}, {"solid, border", false, true, 3},
      {"hatched, border", true, true, 1}, {"hatched, wide border", true, true, 7},
  };
  for (const Case& c : cases) {
    // Starts from no masks, since the masks of the previous case would otherwise pile up.
    settings_.Masks = Masks();
    AddMask(0.05, 0.1, 0.3, 0.25, c.transparent, kStampRed);
    // The second mask takes the opposite fill and overlaps the first, so each case covers both
    // fills and their order. At 320 x 240 the overlap runs from (64, 48) to (112, 84).
    AddMask(0.2, 0.2, 0.5, 0.6, !c.transparent, kStampBlue);
    settings_.MaskBorderEnabled = c.border;
    settings_.MaskBorderColour = kStampGreen;
    settings_.MaskBorderSize = c.borderSize;
    // A row of 161 pixels takes 483 bytes and is padded to 484; rows of 320 and 640 pixels need no
    // padding.
    for (const auto& [width, height] : {std::pair{320, 240}, std::pair{161, 97}, std::pair{640, 480}})
      ExpectStampMatchesPainter(width, height, c.label);
  }
}

// The kept drawing follows a moved, recoloured, hidden or added mask, a new border and a new size.
TEST_F(MaskStampTest, FollowsEveryChange) {
  Mask& first = AddMask(0.1, 0.1, 0.3, 0.3, true, kStampRed);
  ExpectStampMatchesPainter(320, 240, "first");
  // Nothing has changed since the last call, so this run covers drawing again from the same
  // inputs.
  ExpectStampMatchesPainter(320, 240, "kept");
  first.SetLeft(0.4);
  ExpectStampMatchesPainter(320, 240, "moved");
  settings_.Masks.Item(1).SetColour(kStampBlue);
  ExpectStampMatchesPainter(320, 240, "recoloured");
  AddMask(0.6, 0.5, 0.2, 0.2, false, kStampGreen);
  ExpectStampMatchesPainter(320, 240, "added");
  settings_.Masks.Item(2).SetVisible(false);
  settings_.MaskBorderEnabled = true;
  ExpectStampMatchesPainter(320, 240, "hidden, border");
  settings_.MaskBorderSize = 5;
  ExpectStampMatchesPainter(320, 240, "wider border");
  ExpectStampMatchesPainter(200, 150, "smaller frame");
}

TEST_F(MaskStampTest, NoMasksLeaveTheFrameAlone) {
  DIBSection frame = StampNoiseFrame(64, 48, 1);
  stamp_.Draw(frame, settings_);
  EXPECT_EQ(StampBitsOf(frame), StampBitsOf(StampNoiseFrame(64, 48, 1)));
  // With a mask present, an empty frame must still be accepted and stay empty.
  DIBSection empty;
  AddMask(0.1, 0.1, 0.3, 0.3, false, kStampRed);
  stamp_.Draw(empty, settings_);
  EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
}  // namespace vorlane
