// Loading the built library by name, as its users do, and what a missing file or export leaves.
#include "vorlane/motion_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

namespace vorlane {
namespace {

// Collects the names nm reports as defined in the file's dynamic symbol table. If nm cannot be
// started the set is empty, so the exact comparison below fails instead of passing.
std::set<std::string> DefinedDynamicSymbols(const std::string& file) {
  std::set<std::string> names;
  FILE* pipe = popen(("nm -D --defined-only '" + file + "'").c_str(), "r");
  if (pipe == nullptr) return names;
  char line[512];
  while (fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream fields(line);
    std::string address, type, name;
    // A defined symbol prints as address, type and name; a line with fewer than three fields adds
    // nothing.
    if (fields >> address >> type >> name) names.insert(name);
  }
  pclose(pipe);
  return names;
}

TEST(MotionExports, ExactlySixExports) {
  // The sets must be equal, so an extra exported symbol fails the test just as a missing one does.
  EXPECT_EQ(DefinedDynamicSymbols(VORLANE_MOTION_FILE),
            (std::set<std::string>{"EnhanceImage", "FlipImage", "Motion", "MotionBlockMask", "MotionGrid",
                                   "StringSearch"}));
}

TEST(MotionExports, LoadsByNameAndCallsEachRoutine) {
  const MotionLibrary library;
  ASSERT_TRUE(library.Loaded()) << library.Error();
  EXPECT_EQ(library.Error(), "");
  EXPECT_TRUE(std::filesystem::equivalent(library.Path(), VORLANE_MOTION_FILE));

  int32_t cols = 0;
  int32_t rows = 0;
  // A block start must be below 9 - 4 = 5, so blocks start at 0 and 4 in each direction: 2 x 2
  // positions.
  EXPECT_EQ(library.MotionGrid(9, 9, 4, 4, cols, rows), 0);
  EXPECT_EQ(cols * rows, 4);
  std::vector<uint8_t> mask(4);
  const MotionRect rects[] = {{0, 0, 1, 1}};
  EXPECT_EQ(library.MotionBlockMask(9, 9, 4, 4, rects, mask), 1);

  std::vector<uint8_t> pixels(9 * 9 * 4, 0xFF);
  const MotionFrame frame{pixels.data(), pixels.size(), 9, 9, 9 * 4, 4, 0};
  std::vector<uint8_t> previous(4 * 16);
  std::vector<uint32_t> counters(4);
  int32_t threshold = 10;
  int32_t checked = 0;
  int64_t sumX = 0;
  int64_t sumY = 0;
  // Every white pixel differs from the stored zeros by far more than 10. The 1 x 1 rectangle masks
  // block 0, so the other three move and only their counters rise.
  EXPECT_EQ(library.Motion(frame, 4, 4, threshold, -1, 1, checked, sumX, sumY, mask, previous, counters), 3);
  EXPECT_EQ(counters, (std::vector<uint32_t>{0, 1, 1, 1}));
  // The spans' sizes travel with them: one counter short is refused.
  EXPECT_EQ(library.Motion(frame, 4, 4, threshold, -1, 1, checked, sumX, sumY, mask, previous,
                           std::span(counters).first(3)),
            -1);

  // One row of two 3-byte pixels takes 6 bytes and is padded to 8. The flip swaps the pixels and
  // leaves the padding, while EnhanceImage adds 1 to the padding as well.
  std::vector<uint8_t> image{1, 2, 3, 4, 5, 6, 0, 0};
  EXPECT_EQ(library.FlipImage(image, 2, 1, 1), 0);
  EXPECT_EQ(image, (std::vector<uint8_t>{4, 5, 6, 1, 2, 3, 0, 0}));
  EXPECT_EQ(library.EnhanceImage(image, 2, 1, 1.0, 1), 0);
  EXPECT_EQ(image, (std::vector<uint8_t>{5, 6, 7, 2, 3, 4, 1, 1}));

  const std::vector<uint8_t> text{'x', 'a', 'b'};
  const std::vector<uint8_t> pattern{'a', 'b'};
  int32_t position = 0;
  EXPECT_EQ(library.StringSearch(pattern, text, position), 0);
  EXPECT_EQ(position, 1);
}

TEST(MotionExports, MissingFileLeavesEveryExportNull) {
  const MotionLibrary library("/nonexistent/libvorlane-motion.so");
  EXPECT_FALSE(library.Loaded());
  EXPECT_NE(library.Error().find("/nonexistent/libvorlane-motion.so"), std::string::npos) << library.Error();
  EXPECT_FALSE(library.HasMotion() || library.HasMotionGrid() || library.HasMotionBlockMask() ||
               library.HasFlipImage() || library.HasStringSearch() || library.HasEnhanceImage());
  int32_t cols = 0;
  int32_t rows = 0;
  EXPECT_EQ(library.MotionGrid(9, 9, 4, 4, cols, rows), -1);
  // Starts at 5 so that the -1 checked below must have been written by the refused call.
  int32_t position = 5;
  EXPECT_EQ(library.StringSearch({}, {}, position), -1);
  EXPECT_EQ(position, -1);
}

TEST(MotionExports, FileWithoutTheExportsNamesThem) {
  // This library loads but has none of the routines, so the error lists all six names and a call
  // returns -1, as it does without a file.
  const MotionLibrary library("libm.so.6");
  EXPECT_FALSE(library.Loaded());
  EXPECT_EQ(library.Error(), "libvorlane-motion.so lacks the exports Motion, MotionGrid, MotionBlockMask, "
                             "FlipImage, StringSearch, EnhanceImage");
  std::vector<uint8_t> image(8);
  EXPECT_EQ(library.FlipImage(image, 2, 1, 1), -1);
}

}  // namespace
}  // namespace vorlane
