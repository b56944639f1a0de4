/*
 * Runs the folder, synthetic and memory frame sources through one shared contract test, then
 * checks what is special to each of them. The shared test takes a factory for each kind and works
 * only through the FrameSource interface: refused grabs before Connect, three good grabs,
 * Disconnect. The later tests use flat grey pictures, so a single mean value tells which frame a
 * grab delivered. Pictures for the folder source are written as real JPEG files into a temporary
 * folder, so their values are compared with a tolerance, while stored and generated frames are
 * compared exactly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/engine/sources/folder_frame_source.h"
#include "app/engine/sources/memory_frame_source.h"
#include "app/engine/sources/synthetic_frame_source.h"
#include "imaging/intel_jpeg_library.h"
#include "testpeers/temp_folder.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;

// Sets all bytes of the bitmap to one value, so the colour channels are equal and reading blue
// alone in MeanBlue is enough to identify the picture.
DIBSection Plain(int32_t width, int32_t height, uint8_t grey) {
  DIBSection dib;
  dib.Create(width, height);
  std::memset(dib.PointerToBits(), grey, dib.Bits().size());
  return dib;
}

// Mean of the blue values: tells apart the flat frames these tests write.
int MeanBlue(const DIBSection& dib) {
  int64_t sum = 0;
  for (int32_t row = 0; row < dib.Height(); ++row) {
    for (int32_t x = 0; x < dib.Width(); ++x) sum += dib.PointerToPixel(x, row)[0];
  }
  // The picture must have at least one pixel, because the pixel count is the divisor. Widening the
  // width first makes the product 64-bit, like the sum.
  return static_cast<int>(sum / (int64_t{dib.Width()} * dib.Height()));
}

class Folder : public testing::TempFolder {
 public:
  void WriteJpeg(const std::string& name, const DIBSection& dib) const {
    Bytes bytes;
    // A failed ASSERT leaves only this helper, not the calling test; the file is then missing and
    // the test goes on to fail on its own checks.
    ASSERT_TRUE(SaveJPGToBytes(dib, bytes, 90));
    Write(name, bytes);
  }
};

// What every source does the same way, checked on each kind.
struct SourceCase {
  const char* name;
  std::function<std::unique_ptr<FrameSource>(const Folder&)> make;
};

// GoogleTest finds this overload by argument lookup and prints the name in failure messages, where
// it would otherwise dump the raw bytes of the struct.
void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.name; }

class EveryFrameSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(EveryFrameSourceTest, GrabsOnlyWhileConnectedAndRaisesResizeOncePerSize) {
  Folder folder;
  // One file is enough for the folder source: it loops, so the three grabs below read the same
  // picture and the size stays the same.
  folder.WriteJpeg("a.jpg", Plain(64, 48, 100));
  std::unique_ptr<FrameSource> source = GetParam().make(folder);
  int resizes = 0;
  // Counts only the calls that arrive with changed set, so a call without a size change would not
  // disturb the total.
  source->Resize = [&](bool& changed) { resizes += changed ? 1 : 0; };

  // Before Connect a grab must fail with a reason and leave the picture empty and the width zero.
  EXPECT_FALSE(source->GetFrame());
  EXPECT_EQ(source->LastError(), "The frame source is not connected");
  EXPECT_TRUE(source->Picture().IsEmpty());
  EXPECT_EQ(source->VideoWidth(), 0);

  ASSERT_TRUE(source->Connect("any", "URL=x")) << source->LastError();
  EXPECT_EQ(source->Parameters(), "URL=x");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(source->GetFrame()) << source->LastError();
  // Only the first of the three grabs brings a new size, from nothing to the picture's own; the
  // other two repeat it.
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(source->VideoWidth(), source->Picture().Width());
  EXPECT_EQ(source->VideoHeight(), source->Picture().Height());
  EXPECT_EQ(source->FramesDelivered(), 3);
  EXPECT_FALSE(source->Working());
  EXPECT_EQ(source->Widget(), nullptr);

  source->Disconnect();
  // Disconnect stops further grabs but must not clear the picture, so a window can go on showing
  // it.
  EXPECT_FALSE(source->GetFrame());
  EXPECT_FALSE(source->Picture().IsEmpty()) << "the last frame stays";
}

// The names given here become part of the test names, so they must be unique and made of letters
// and digits. The memory source gets a frame before it is handed over, since it refuses to connect
// without one.
INSTANTIATE_TEST_SUITE_P(
    Sources, EveryFrameSourceTest,
    ::testing::Values(
        SourceCase{"Folder", [](const Folder& f) { return std::make_unique<FolderFrameSource>(f.Path()); }},
        SourceCase{"Synthetic",
                   [](const Folder&) { return std::make_unique<SyntheticFrameSource>(SyntheticScene{}); }},
        SourceCase{"Memory",
                   [](const Folder&) {
                     auto source = std::make_unique<MemoryFrameSource>();
                     source->AddFrame(Plain(32, 16, 7));
                     return source;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryFrameSourceTest, GivesTheStoredFramesInTurnWithoutCopying) {
  std::vector<DIBSection> frames;
  for (uint8_t grey : {10, 20, 30}) frames.push_back(Plain(16, 8, grey));
  MemoryFrameSource source(std::move(frames));
  // The refused frame must not join the ring: the grabs below still come round after three.
  EXPECT_FALSE(source.AddFrame(DIBSection())) << "an empty frame is refused";
  ASSERT_TRUE(source.Connect("", ""));

  std::vector<const uint8_t*> first;
  // Five grabs over three frames wrap once: grabs 0 to 2 give 10, 20, 30 and grabs 3 and 4 start
  // over with 10, 20.
  for (int expected : {10, 20, 30, 10, 20}) {
    ASSERT_TRUE(source.GetFrame());
    EXPECT_EQ(MeanBlue(source.Picture()), expected);
    first.push_back(source.Picture().PointerToBits());
  }
  // Equal addresses show that the picture is the stored frame itself; a copy made for each grab
  // could hold the same grey at another address.
  EXPECT_EQ(first[0], first[3]) << "the same stored frame comes round again";
}

TEST(MemoryFrameSourceTest, WithoutFramesConnectFails) {
  MemoryFrameSource source;
  EXPECT_FALSE(source.Connect("", ""));
  EXPECT_EQ(source.LastError(), "The memory source holds no frames");
}

TEST(FolderFrameSourceTest, GivesJpegFilesByNameIgnoringCaseAndLoops) {
  Folder folder;
  folder.WriteJpeg("b.JPG", Plain(16, 16, 200));
  folder.WriteJpeg("A.jpeg", Plain(16, 16, 100));
  folder.WriteJpeg("c.jpg", Plain(16, 16, 50));
  folder.Write("notes.txt", ToBytes("not a picture"));
  fs::create_directory(folder.Path() + "/sub");
  FolderFrameSource source(folder.Path());
  ASSERT_TRUE(source.Connect("", "")) << source.LastError();
  // Both .jpg and .jpeg count in either case, while the text file and the subfolder are left out.
  EXPECT_EQ(source.FileNames(), (std::vector<std::string>{"A.jpeg", "b.JPG", "c.jpg"}));

  // The fourth grab wraps to the first file. JPEG is lossy, so the mean may be off by 2.
  for (int expected : {100, 200, 50, 100}) {
    ASSERT_TRUE(source.GetFrame()) << source.LastError();
    EXPECT_NEAR(MeanBlue(source.Picture()), expected, 2);
  }
}

TEST(FolderFrameSourceTest, AnUndecodableFileIsAFailedGrabThatKeepsTheLastPicture) {
  Folder folder;
  folder.WriteJpeg("1.jpg", Plain(16, 16, 100));
  // The name and the two opening bytes are those of a JPEG, so the file is listed and fails only
  // when it is decoded.
  folder.Write("2.jpg", ToBytes("\xFF\xD8 this is no JPEG"));
  folder.WriteJpeg("3.jpg", Plain(24, 16, 200));
  FolderFrameSource source(folder.Path());
  ASSERT_TRUE(source.Connect("", ""));

  ASSERT_TRUE(source.GetFrame());
  EXPECT_FALSE(source.GetFrame());
  EXPECT_NE(source.LastError().find("2.jpg"), std::string::npos) << source.LastError();
  // The failed grab leaves picture and size as the first file set them, 100 and 16.
  EXPECT_NEAR(MeanBlue(source.Picture()), 100, 2);
  EXPECT_EQ(source.VideoWidth(), 16);

  // The failure used up its turn: this grab reads 3.jpg, whose width of 24 proves it, and success
  // clears the error text.
  ASSERT_TRUE(source.GetFrame()) << "the next grab moves on";
  EXPECT_EQ(source.LastError(), "");
  EXPECT_EQ(source.VideoWidth(), 24);
}

TEST(FolderFrameSourceTest, AMissingOrEmptyFolderDoesNotConnect) {
  Folder folder;
  // A folder with only other files counts as empty, which has a different message from a folder
  // that is missing.
  folder.Write("readme.txt", ToBytes("x"));
  FolderFrameSource empty(folder.Path());
  EXPECT_FALSE(empty.Connect("", ""));
  EXPECT_EQ(empty.LastError(), "The frame folder " + folder.Path() + " holds no JPEG files");

  FolderFrameSource missing(folder.Path() + "/none");
  EXPECT_FALSE(missing.Connect("", ""));
  EXPECT_EQ(missing.LastError(), "The frame folder " + folder.Path() + "/none does not exist");
}

// Largest difference of any colour value between two pictures of one size.
int LargestDifference(const DIBSection& a, const DIBSection& b) {
  int largest = 0;
  for (int32_t row = 0; row < a.Height(); ++row) {
    const uint8_t* p = a.PointerToPixel(0, row);
    const uint8_t* q = b.PointerToPixel(0, row);
    // Three bytes a pixel are compared from each row's own start, so row padding is never read.
    // The bytes are promoted to int before subtracting, so 10 - 13 gives -3 and counts as 3. The
    // second picture must be at least as large as the first.
    for (int32_t i = 0; i < a.Width() * 3; ++i) largest = std::max(largest, std::abs(p[i] - q[i]));
  }
  return largest;
}

// Copies the pixels into a bitmap of its own, so the kept picture does not depend on what the
// source does to its own at the next grab. Create comes first to make room for the bytes.
void CopyPicture(const DIBSection& from, DIBSection& to) {
  to.Create(from.Width(), from.Height());
  std::memcpy(to.PointerToBits(), from.PointerToBits(), from.Bits().size());
}

TEST(SyntheticFrameSourceTest, AStillSceneChangesOnlyByItsNoiseAndRepeatsOnEveryRun) {
  SyntheticFrameSource a({.width = 160, .height = 120, .noise = 3});
  // Same settings as the first source: the noise must follow from the settings and the frame
  // number, or the two would drift apart.
  SyntheticFrameSource b({.width = 160, .height = 120, .noise = 3});
  ASSERT_TRUE(a.Connect("", ""));
  ASSERT_TRUE(b.Connect("", ""));
  DIBSection previous;
  for (int frame = 0; frame < 4; ++frame) {
    ASSERT_TRUE(a.GetFrame());
    ASSERT_TRUE(b.GetFrame());
    EXPECT_EQ(LargestDifference(a.Picture(), b.Picture()), 0) << "frame " << frame;
    if (frame > 0) {
      const int change = LargestDifference(previous, a.Picture());
      EXPECT_GT(change, 0) << "the noise changes every frame";
      // Noise of up to 3 either way allows 6 between two frames, for example 97 in one and 103 in
      // the next.
      EXPECT_LE(change, 6);
    }
    CopyPicture(a.Picture(), previous);
  }
}

TEST(SyntheticFrameSourceTest, TheBoxIsDrawnWhereItIsSaidToBeAndTurnsAtTheEdges) {
  SyntheticFrameSource source({.width = 320, .height = 240, .movingBox = true});
  // 60 px box, 10 px a frame, 260 px of travel: it reaches the right edge at frame 26.
  struct Expected {
    int64_t frame;
    int32_t left;
  };
  // A full round trip is 520 px, or 52 frames, so frame 27 is already one step back at 250, and 52
  // and 53 repeat 0 and 1. The positions are asked for before Connect, so they cannot depend on
  // grabbed frames.
  for (const Expected& e : {Expected{0, 0}, Expected{1, 10}, Expected{26, 260}, Expected{27, 250},
                            Expected{52, 0}, Expected{53, 10}}) {
    const SceneBox box = source.BoxInFrame(e.frame);
    EXPECT_EQ(box.left, e.left) << "frame " << e.frame;
    EXPECT_EQ(box.right - box.left, 60);
    EXPECT_EQ(box.top, 90);
    EXPECT_EQ(box.bottom, 150);
  }

  ASSERT_TRUE(source.Connect("", ""));
  for (int64_t frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(source.GetFrame());
    const SceneBox box = source.BoxInFrame(frame);
    const DIBSection& picture = source.Picture();
    // The box counts rows from the top but the bitmap stores them from the bottom, so the row is
    // flipped: top 90 plus 5 is row 240 - 1 - 95 = 144. Staying 5 px off the edges keeps both
    // samples clear of the border.
    const uint8_t* inside = picture.PointerToPixel(box.left + 5, picture.Height() - 1 - (box.top + 5));
    const uint8_t* outside = picture.PointerToPixel(box.right + 5, picture.Height() - 1 - (box.top + 5));
    EXPECT_LT(inside[1], 40) << "frame " << frame;
    EXPECT_GT(outside[1], 80) << "frame " << frame;
  }
}

TEST(SyntheticFrameSourceTest, ARefusedSizeDoesNotConnect) {
  // The constructor takes the bad size without complaint; it is Connect that refuses it.
  SyntheticFrameSource source({.width = 0, .height = 240});
  EXPECT_FALSE(source.Connect("", ""));
  EXPECT_EQ(source.LastError(), "The synthetic scene size 0 x 240 is not supported");
}

}  // namespace
}  // namespace vorlane
