// Calls that do not fit return -1 and write nothing.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "motion_rig.h"

namespace vorlane::testing {
namespace {

// Every argument of one Motion call, valid until a case breaks one of them.
struct MotionArgs {
  // The pointers lead into the rig, so it must outlive this object, and an accepted call changes
  // the rig. Marking and counting are both switched on so that such a call writes to every output
  // there is.
  explicit MotionArgs(MotionRig& rig)
      : frame(rig.frame.Descriptor()),
        blockSize(rig.blockSize),
        stepSize(rig.stepSize),
        threshold(&rig.threshold),
        markColour(0x00FFFFFF),
        mapFlag(1),
        checked(&rig.checked),
        sumX(&rig.sumX),
        sumY(&rig.sumY),
        mask(rig.mask.data()),
        maskLength(rig.mask.size()),
        previous(rig.previous.data()),
        previousLength(rig.previous.size()),
        counters(rig.counters.data()),
        countersLength(rig.counters.size()) {}

  int32_t Call() {
    // The descriptor is held by value so that cases can edit its fields; the flag stands in for a
    // null pointer.
    return Motion(framePointer ? &frame : nullptr, blockSize, stepSize, threshold, markColour, mapFlag, checked,
                  sumX, sumY, mask, maskLength, previous, previousLength, counters, countersLength);
  }

  MotionFrame frame;
  bool framePointer = true;
  int32_t blockSize, stepSize;
  int32_t* threshold;
  int32_t markColour, mapFlag;
  int32_t* checked;
  int64_t *sumX, *sumY;
  const uint8_t* mask;
  size_t maskLength;
  uint8_t* previous;
  size_t previousLength;
  uint32_t* counters;
  size_t countersLength;
};

// Holds copies of everything a call could write, and of the mask, so that comparing two of them
// shows any write, row padding included.
struct Snapshot {
  explicit Snapshot(const MotionRig& rig)
      : frame(rig.frame.Bytes()), previous(rig.previous), counters(rig.counters), mask(rig.mask),
        threshold(rig.threshold), checked(rig.checked), sumX(rig.sumX), sumY(rig.sumY) {}
  bool operator==(const Snapshot&) const = default;

  std::vector<uint8_t> frame, previous;
  std::vector<uint32_t> counters;
  std::vector<uint8_t> mask;
  int32_t threshold, checked;
  int64_t sumX, sumY;
};

TEST(MotionRefusal, BadSizesDescriptorsAndShortBuffersWriteNothing) {
  struct Case {
    const char* name;
    std::function<void(MotionArgs&)> breakIt;
  };
  // Each case breaks a rig with 100 blocks, one of them masked. The last row's pixels end at byte
  // 40 * 124 + 123 = 5083, so a length of 5082 is one short. The stored values need 99 * 16 = 1584
  // bytes with the mask and 1600 without it, which is why one case drops the mask before taking a
  // byte away.
  const Case cases[] = {
      {"valid call", [](MotionArgs&) {}},
      {"block size 0, step 0", [](MotionArgs& a) { a.blockSize = 0, a.stepSize = 0; }},
      {"block size 1, step 0", [](MotionArgs& a) { a.blockSize = 1, a.stepSize = 0; }},
      {"block size -4", [](MotionArgs& a) { a.blockSize = -4; }},
      {"block larger than the step", [](MotionArgs& a) { a.blockSize = 5; }},
      {"negative step", [](MotionArgs& a) { a.stepSize = -4; }},
      {"no frame", [](MotionArgs& a) { a.framePointer = false; }},
      {"no pixels", [](MotionArgs& a) { a.frame.pixels = nullptr; }},
      {"2 bytes a pixel", [](MotionArgs& a) { a.frame.bytesPerPixel = 2; }},
      {"5 bytes a pixel", [](MotionArgs& a) { a.frame.bytesPerPixel = 5; }},
      {"negative width", [](MotionArgs& a) { a.frame.width = -41; }},
      {"negative height", [](MotionArgs& a) { a.frame.height = -41; }},
      {"stride below the row", [](MotionArgs& a) { a.frame.stride = 41 * 3 - 1; }},
      {"negative stride", [](MotionArgs& a) { a.frame.stride = -124; }},
      {"rows past the length", [](MotionArgs& a) { a.frame.length = 40 * 124 + 41 * 3 - 1; }},
      {"taller than the buffer", [](MotionArgs& a) { a.frame.height = 42; }},
      {"no threshold", [](MotionArgs& a) { a.threshold = nullptr; }},
      {"no checked count", [](MotionArgs& a) { a.checked = nullptr; }},
      {"no sum x", [](MotionArgs& a) { a.sumX = nullptr; }},
      {"no sum y", [](MotionArgs& a) { a.sumY = nullptr; }},
      {"previous values one short", [](MotionArgs& a) { a.mask = nullptr, a.maskLength = 0, --a.previousLength; }},
      {"previous values one short of the unmasked blocks", [](MotionArgs& a) { a.previousLength = 99 * 16 - 1; }},
      {"no previous values", [](MotionArgs& a) { a.previous = nullptr; }},
      {"counters one short", [](MotionArgs& a) { --a.countersLength; }},
      {"no counters", [](MotionArgs& a) { a.counters = nullptr; }},
      {"counters sized for step 4 at step 2", [](MotionArgs& a) {
         // Step 2 gives 20 x 20 = 400 positions against 100 counters. The mask is dropped and the
         // stated length of 1681 exceeds the 400 * 4 = 1600 values needed, so the counters alone
         // cause the refusal.
         a.blockSize = 2, a.stepSize = 2, a.mask = nullptr, a.maskLength = 0, a.previousLength = 41 * 41;
       }},
      {"mask one short", [](MotionArgs& a) { --a.maskLength; }},
      {"grid past 32 bits", [](MotionArgs& a) {
         // Refused before the frame is read, so the descriptor may claim more than exists.
         a.frame.width = a.frame.height = 65536, a.frame.stride = 65536 * 3;
         a.frame.length = std::numeric_limits<size_t>::max();
         // Step 1 gives 65535 x 65535 = 4294836225 positions, about twice what int32_t can hold.
         a.blockSize = a.stepSize = 1;
       }},
  };
  for (const Case& c : cases) {
    // A fresh rig for every case keeps the writes of the valid call away from the others.
    MotionRig rig(41, 41, 4, 4);  // 10 x 10 blocks, stride 124
    rig.MaskRects({{0, 0, 1, 1}});
    // Fills all ten blocks of the second row. With stored values of zero each has 16 changed
    // pixels, over the limit of 9, so the valid call returns 10.
    for (int32_t col = 0; col < rig.cols; ++col) rig.PaintBlock(col, 1, 16);
    MotionArgs args(rig);
    c.breakIt(args);
    // Must be taken before the call, as the arguments point at the rig's own buffers.
    const Snapshot before(rig);
    const int32_t result = args.Call();
    // This case proves that the unbroken arguments are accepted and that a snapshot notices
    // writes; without it the refusals below would prove little.
    if (std::string_view(c.name) == "valid call") {
      EXPECT_EQ(result, 10);
      EXPECT_FALSE(Snapshot(rig) == before);
    } else {
      EXPECT_EQ(result, -1) << c.name;
      EXPECT_TRUE(Snapshot(rig) == before) << c.name;
    }
  }
}

TEST(MotionRefusal, BuffersNeedOnlyWhatTheCallWrites) {
  MotionRig rig(41, 41, 4, 4);
  // The rectangle ends at y = 20, where block row 5 starts, so that row stays unmasked.
  rig.MaskRects({{0, 0, 41, 20}});  // rows 0..4 masked: 50 blocks examined
  rig.frame.Fill(kBright);
  // Only the 50 examined blocks need room: 800 bytes, where the full grid would take 1600.
  std::vector<uint8_t> previous(50 * 16);
  int32_t threshold = 10;
  int32_t checked = 0;
  int64_t sumX = 0;
  int64_t sumY = 0;
  const MotionFrame frame = rig.frame.Descriptor();
  // Counters are left alone unless mapFlag is 1, so none are needed.
  EXPECT_EQ(Motion(&frame, 4, 4, &threshold, -1, 0, &checked, &sumX, &sumY, rig.mask.data(), rig.mask.size(),
                   previous.data(), previous.size(), nullptr, 0),
            50);
  EXPECT_EQ(checked, 50);
  // One byte less than the unmasked blocks need is refused, even though the mask itself is
  // unchanged.
  EXPECT_EQ(Motion(&frame, 4, 4, &threshold, -1, 0, &checked, &sumX, &sumY, rig.mask.data(), rig.mask.size(),
                   previous.data(), previous.size() - 1, nullptr, 0),
            -1);
  // A frame below the block size needs no buffers at all.
  TestFrame small(3, 3);
  const MotionFrame smallFrame = small.Descriptor();
  // Null buffers are accepted here although mapFlag is 1, because a frame smaller than a block has
  // nothing to compare or count.
  EXPECT_EQ(Motion(&smallFrame, 4, 4, &threshold, -1, 1, &checked, &sumX, &sumY, nullptr, 0, nullptr, 0, nullptr, 0),
            0);
}

TEST(MotionRefusal, GridAndBlockMask) {
  // A value no grid can have, so the checks below show whether a refused call wrote to either
  // output.
  int32_t cols = -5;
  int32_t rows = -5;
  EXPECT_EQ(MotionGrid(10, 10, 0, 0, &cols, &rows), -1);
  EXPECT_EQ(MotionGrid(10, 10, 5, 4, &cols, &rows), -1);
  EXPECT_EQ(MotionGrid(-1, 10, 4, 4, &cols, &rows), -1);
  EXPECT_EQ(MotionGrid(10, -1, 4, 4, &cols, &rows), -1);
  EXPECT_EQ(MotionGrid(10, 10, 4, 4, nullptr, &rows), -1);
  EXPECT_EQ(MotionGrid(10, 10, 4, 4, &cols, nullptr), -1);
  EXPECT_EQ(cols, -5);
  EXPECT_EQ(rows, -5);

  const MotionRect rect{0, 0, 100, 100};
  // Starts must be below 13 - 4 = 9 across and 9 - 4 = 5 down, giving 0, 4, 8 and 0, 4. The fill
  // of 7 differs from the 0 of an unmasked block, so a partial write would show.
  std::vector<uint8_t> mask(6, 7);  // 13 x 9 at step 4: 3 x 2 blocks
  EXPECT_EQ(MotionBlockMask(13, 9, 4, 3, &rect, 1, mask.data(), mask.size()), -1);
  EXPECT_EQ(MotionBlockMask(13, 9, 0, 0, &rect, 1, mask.data(), mask.size()), -1);
  EXPECT_EQ(MotionBlockMask(-13, 9, 4, 4, &rect, 1, mask.data(), mask.size()), -1);
  // A null rectangle pointer is refused with a count of 1 but accepted further down with a count
  // of 0.
  EXPECT_EQ(MotionBlockMask(13, 9, 4, 4, nullptr, 1, mask.data(), mask.size()), -1);
  EXPECT_EQ(MotionBlockMask(13, 9, 4, 4, &rect, 1, mask.data(), 5), -1);
  EXPECT_EQ(MotionBlockMask(13, 9, 4, 4, &rect, 1, nullptr, 0), -1);
  EXPECT_EQ(mask, std::vector<uint8_t>(6, 7));
  // With no rectangles the call still clears the whole mask, so flags from an earlier call do not
  // linger.
  EXPECT_EQ(MotionBlockMask(13, 9, 4, 4, nullptr, 0, mask.data(), mask.size()), 0);
  EXPECT_EQ(mask, std::vector<uint8_t>(6, 0));
  EXPECT_EQ(MotionBlockMask(3, 9, 4, 4, &rect, 1, nullptr, 0), 0);  // below the block size: no grid
}

}  // namespace
}  // namespace vorlane::testing
