// The frame hand-over of a capturing device: requests, time-outs, restarts and the frames of the
// capture thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <thread>

#include <fcntl.h>

#include "imaging/intel_jpeg_library.h"
#include "wdm/tests/wdm_test_support.h"

namespace vorlane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// libv4lconvert reads YUYV at full range: Y 0 is black, Y 255 white, U = V = 128 grey.
constexpr uint8_t kBlack = 0, kWhite = 255;

// A frame whose top-left quarter is white and the rest black.
std::vector<uint8_t> QuarterFrame(uint32_t width, uint32_t height) {
  auto frame = FakeV4l2Device::YuyvFrame(width, height, kBlack, 128, 128);
  // In YUYV the Y of a pixel is at twice its index, and the odd bytes hold U and V. The loop
  // brightens pixels and leaves the chroma at grey.
  for (uint32_t y = 0; y < height / 2; ++y)
    for (uint32_t x = 0; x < width / 2; ++x) frame[(y * width + x) * 2] = kWhite;
  return frame;
}

class CountingSink final : public PreviewSink {
 public:
  void ShowPreview(std::shared_ptr<const DIBSection>) override { ++frames; }
  // Atomic because the capture thread counts while the test thread reads.
  std::atomic<int> frames{0};
};

class WdmHandOver : public WdmFixture {
 protected:
  // The expected texts below name /dev/video0, so this node has to be the first one added.
  void SetUp() override {
    path_ = io_.AddNode();
    MakeDevice();
  }
  std::string path_;
};

// The white quarter moves with the flip: 1 mirrors left and right, 2 turns the picture upside
// down, 3 does both. One capture runs through all four cases.
TEST_F(WdmHandOver, RequestAcknowledgeAndDoneUnderEveryFlip) {
  struct Case {
    int16_t flip;
    int32_t whiteX, whiteY;  // a pixel of the white quarter in the handed-over picture
  };
  const Case cases[] = {{0, 0, 0}, {1, 639, 0}, {2, 0, 479}, {3, 639, 479}};
  Start("Fake Camera", {640, 480, 15});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flip);
    device_->Flip(c.flip);
    const auto frame = Grab(QuarterFrame(640, 480));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Width(), 640);
    EXPECT_EQ(frame->Height(), 480);
    EXPECT_EQ(PixelAt(*frame, c.whiteX, c.whiteY), (std::array<int, 3>{255, 255, 255}));
    // The opposite corner must be black, for flip 1 (0, 479) against white at (639, 0), so an
    // all-white picture fails too.
    EXPECT_EQ(PixelAt(*frame, 639 - c.whiteX, 479 - c.whiteY), (std::array<int, 3>{0, 0, 0}));
  }
  EXPECT_EQ(io_.State(path_).streamOns, 1);  // a new flip mode needs no restart
}

TEST_F(WdmHandOver, TheFrameStaysUnchangedUntilTheNextRequest) {
  Start("Fake Camera", {640, 480, 15});
  const auto first = Grab(FakeV4l2Device::YuyvFrame(640, 480, kWhite, 128, 128));
  // No request pending: this frame is not handed over.
  Deliver(FakeV4l2Device::YuyvFrame(640, 480, kBlack, 128, 128));
  EXPECT_EQ(cell_.frame, first);
  EXPECT_EQ(PixelAt(*cell_.frame, 5, 5), (std::array<int, 3>{255, 255, 255}));
  const auto next = Grab(FakeV4l2Device::YuyvFrame(640, 480, kBlack, 128, 128));
  EXPECT_EQ(PixelAt(*next, 5, 5), (std::array<int, 3>{0, 0, 0}));
  // The first picture is still white after the second hand-over, so a new frame may not be written
  // into a picture that is still held.
  EXPECT_EQ(PixelAt(*first, 5, 5), (std::array<int, 3>{255, 255, 255}));
}

// The clock moves by hand, so the limit is checked to the millisecond: at 8000 the request is
// still open, at 8001 it ends. A time-out also sets done to 1, and LastError tells it from a
// frame.
TEST_F(WdmHandOver, NoFramesTimeOutAfter8000MillisecondsThenANewRequest) {
  Start("Fake Camera", {640, 480, 15});
  EXPECT_EQ(Wait(), 0);
  clock_.Advance(std::chrono::milliseconds(8000));
  EXPECT_EQ(Wait(), 0);
  EXPECT_EQ(device_->LastError(), "Success");
  clock_.Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(Wait(), 1);
  EXPECT_EQ(device_->LastError(), "Timeout waiting for frame");
  // The call after a time-out opens a new request and clears the error; the frame below answers
  // it.
  EXPECT_EQ(Wait(), 0);
  EXPECT_EQ(device_->LastError(), "Success");
  Deliver(FakeV4l2Device::YuyvFrame(640, 480, kWhite, 128, 128));
  EXPECT_EQ(Wait(), 1);
  EXPECT_EQ(device_->LastError(), "Success");
}

// Both requests are open when the second node gets its frame, so mixed-up hand-overs would show in
// the first device. Each delivery names its node, because an empty path would pick the first
// streaming one.
TEST_F(WdmHandOver, TwoDevicesCaptureAtOnceEachWithItsOwnHandOver) {
  FakeNodeScript second;
  second.card = "Second Camera";
  const std::string secondPath = io_.AddNode(second);
  Start("Fake Camera", {320, 240, 15});
  WDMDevice other(io_, clock_);
  other.SelectDevice("Second Camera");
  other.SetStreamProperties({320, 240, 15});
  FrameCell otherCell;
  other.CaptureDevice(otherCell, nullptr);
  ASSERT_EQ(other.LastError(), "Success");

  int32_t done = 0;
  EXPECT_EQ(Wait(), 0);
  other.WaitForFrame(done);
  ASSERT_TRUE(io_.Deliver(FakeV4l2Device::YuyvFrame(320, 240, kWhite, 128, 128), secondPath));
  io_.WaitConsumed(secondPath);
  EXPECT_EQ(Wait(), 0);  // the first device's request is still open
  done = 0;
  other.WaitForFrame(done);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(PixelAt(*otherCell.frame, 0, 0), (std::array<int, 3>{255, 255, 255}));
  ASSERT_TRUE(io_.Deliver(FakeV4l2Device::YuyvFrame(320, 240, kBlack, 128, 128), path_));
  io_.WaitConsumed(path_);
  EXPECT_EQ(Wait(), 1);
  EXPECT_EQ(PixelAt(*cell_.frame, 0, 0), (std::array<int, 3>{0, 0, 0}));
}

// Without a capture no request opens, so done stays 0 and no error is set, on the second call as
// on the first.
TEST_F(WdmHandOver, WaitForFrameBeforeCaptureReturnsAtOnce) {
  device_->SelectDevice("Fake Camera");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Wait(), 0);
    EXPECT_EQ(device_->LastError(), "Success");
  }
}

// The refused call must leave the running capture alone: there is still one STREAMON, and the next
// frame arrives.
TEST_F(WdmHandOver, CaptureTwiceIsAlreadyCapturing) {
  Start("Fake Camera", {640, 480, 15});
  FrameCell other;
  device_->CaptureDevice(other, nullptr);
  EXPECT_EQ(device_->LastError(), "Already Capturing");
  EXPECT_EQ(io_.State(path_).streamOns, 1);
  EXPECT_TRUE(Grab(FakeV4l2Device::YuyvFrame(640, 480, kWhite, 128, 128)));
}

TEST_F(WdmHandOver, SizeAndRateOutsideTheirRangesFallBack) {
  struct Case {
    StreamProperties asked;
    uint32_t width, height, fps;
  };
  // Size and rate fall back each on its own: 0x0 becomes 352x288 and rate 0 becomes 10, while
  // 640x480 stays when its rate of 31 becomes 10. 25 is taken as it is.
  const Case cases[] = {{{0, 0, 0}, 352, 288, 10}, {{640, 480, 31}, 640, 480, 10}, {{320, 240, 25}, 320, 240, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked.fps);
    Start("Fake Camera", c.asked);
    const auto state = io_.State(path_);
    EXPECT_EQ(state.format.fmt.pix.width, c.width);
    EXPECT_EQ(state.format.fmt.pix.height, c.height);
    EXPECT_EQ(state.timePerFrame.numerator, 1u);
    EXPECT_EQ(state.timePerFrame.denominator, c.fps);
    int32_t width = 0, height = 0;
    device_->GetVideoFrameSize(width, height);
    EXPECT_EQ(width, static_cast<int32_t>(c.width));
    EXPECT_EQ(height, static_cast<int32_t>(c.height));
    device_->StopCapture();
  }
}

TEST_F(WdmHandOver, NoRenderSendsNoPreviewAndFramesStillArrive) {
  for (int32_t noRender : {0, 1}) {
    SCOPED_TRACE(noRender);
    CountingSink sink;
    device_->NoRender(noRender);
    Start("Fake Camera", {640, 480, 15}, &sink);
    EXPECT_TRUE(Grab(FakeV4l2Device::YuyvFrame(640, 480, kWhite, 128, 128)));
    Deliver(FakeV4l2Device::YuyvFrame(640, 480, kWhite, 128, 128));
    // The second frame had no request open and must still reach the preview, which makes 2.
    EXPECT_EQ(sink.frames, noRender ? 0 : 2);
    // Ends the capture before sink goes out of scope, as the capture thread calls into it.
    device_->StopCapture();
  }
}

TEST_F(WdmHandOver, StopReleasesEverythingAndStartWorksAgain) {
  Start("Fake Camera", {640, 480, 15});
  device_->StopCapture();
  const auto state = io_.State(path_);
  EXPECT_FALSE(state.streaming);
  EXPECT_EQ(state.openDescriptors, 0);
  EXPECT_EQ(io_.MappedBuffers(), 0);
  device_->StopCapture();  // a second stop is harmless
  // The device is not selected again, so the stop must have kept the selection.
  device_->CaptureDevice(cell_, nullptr);
  ASSERT_EQ(device_->LastError(), "Success");
  EXPECT_TRUE(Grab(FakeV4l2Device::YuyvFrame(640, 480, kWhite, 128, 128)));
}

// The preview sink holds the capture thread inside a conversion while the test stops capture.
class BlockingSink final : public PreviewSink {
 public:
  // Keeps the capture thread here until Release. The wait lets go of the mutex, so the other
  // methods can take it meanwhile. released_ stays true, so later frames pass straight through.
  void ShowPreview(std::shared_ptr<const DIBSection> frame) override {
    std::unique_lock lock(mutex_);
    kept_ = std::move(frame);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_; });
  }
  void WaitEntered() {
    std::unique_lock lock(mutex_);
    // Tests the flag, so it also returns when the frame came in before the call.
    changed_.wait(lock, [&] { return entered_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  std::shared_ptr<const DIBSection> Kept() {
    std::lock_guard lock(mutex_);
    return kept_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false, released_ = false;
  std::shared_ptr<const DIBSection> kept_;
};

TEST_F(WdmHandOver, StopDuringAConversionWaitsForIt) {
  BlockingSink sink;
  Start("Fake Camera", {640, 480, 15}, &sink);
  // Calls io_ directly, as its Deliver does not wait for the buffer to come back. The capture
  // thread can't return it while the sink holds it.
  ASSERT_TRUE(io_.Deliver(FakeV4l2Device::YuyvFrame(640, 480, kWhite, 128, 128)));
  sink.WaitEntered();
  // The stop waits for the capture thread, which Release sets free, so it needs a thread of its
  // own. Release may come before or during the stop, and both orders must pass.
  std::thread stopper([&] { device_->StopCapture(); });
  sink.Release();
  stopper.join();
  EXPECT_FALSE(io_.State(path_).streaming);
  EXPECT_EQ(io_.MappedBuffers(), 0);
  // The picture must outlive the stop and the unmapping, so it can't refer to the capture buffers.
  EXPECT_EQ(PixelAt(*sink.Kept(), 0, 0), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(WdmHandOver, UnpluggedDeviceEndsTheThreadAndRequestsTimeOut) {
  Start("Fake Camera", {640, 480, 15});
  io_.Unplug();
  io_.WaitConsumed();
  // The capture still counts as started after the loss: a request opens and ends by the usual
  // time-out.
  EXPECT_EQ(Wait(), 0);
  clock_.Advance(std::chrono::milliseconds(8001));
  EXPECT_EQ(Wait(), 1);
  EXPECT_EQ(device_->LastError(), "Timeout waiting for frame");
  device_->StopCapture();
  EXPECT_THAT(Log(), ElementsAre("Capture from /dev/video0 ended: the device was removed"));
}

TEST_F(WdmHandOver, OpenRefusedNamesTheNodeAndTheReason) {
  struct Case {
    int error;
    const char* text;
  };
  const Case cases[] = {
      {EBUSY, "Could not open the video device /dev/video0: Device or resource busy. Another program may be using it."},
      {EACCES,
       "Could not open the video device /dev/video0: Permission denied. The user must be a member of the \"video\" "
       "group."}};
  for (const Case& c : cases) {
    device_->SelectDevice("Fake Camera");
    device_->StopCapture();
    // The error is in force around CaptureDevice alone; 0 below takes it back for the next round.
    io_.FailOpens(path_, c.error);
    device_->CaptureDevice(cell_, nullptr);
    EXPECT_EQ(device_->LastError(), c.text);
    EXPECT_EQ(Wait(), 0);
    io_.FailOpens(path_, 0);
  }
}

TEST_F(WdmHandOver, ARefusedSizeOrABusyNodeStopsTheStart) {
  FakeNodeScript refusing;
  refusing.card = "Refusing";
  // The node still lists 320x240 and refuses it at S_FMT, so the start fails after the open and
  // must close its descriptor again.
  refusing.refusedSizes = {{320, 240}};
  const std::string path = io_.AddNode(refusing);
  device_->SelectDevice("Refusing");
  device_->SetStreamProperties({320, 240, 15});
  device_->CaptureDevice(cell_, nullptr);
  EXPECT_EQ(device_->LastError(), "Could not set the capture device to a compatible video format.");
  EXPECT_EQ(io_.State(path).openDescriptors, 0);
  EXPECT_EQ(Wait(), 0);

  // Another program holds buffers of the node.
  const int other = io_.Open(path_, O_RDWR);
  // Buffers held through another descriptor make S_FMT answer EBUSY, although the open succeeds.
  v4l2_requestbuffers buffers{2, V4L2_BUF_TYPE_VIDEO_CAPTURE, V4L2_MEMORY_MMAP, 0, 0, {0}};
  ASSERT_EQ(io_.Ioctl(other, VIDIOC_REQBUFS, &buffers), 0);
  device_->SelectDevice("Fake Camera");
  device_->CaptureDevice(cell_, nullptr);
  EXPECT_EQ(device_->LastError(),
            "The video device /dev/video0 is busy (Device or resource busy). Another program may be using it.");
  io_.Close(other);
}

TEST_F(WdmHandOver, ShortAndEmptyBuffersAreDroppedAndLoggedOnce) {
  Start("Fake Camera", {640, 480, 15});
  EXPECT_EQ(Wait(), 0);
  // One byte per pixel where YUYV has two: 307200 of 614400 bytes.
  const std::vector<uint8_t> shortFrame(640 * 480, kWhite);
  for (int i = 0; i < 2; ++i) {
    Deliver(shortFrame);
    Deliver({});
  }
  // Four buffers were dropped and the request made before them is still open; the full frame then
  // answers it. The log has one line for each kind of drop, not for each buffer.
  EXPECT_EQ(Wait(), 0);
  Deliver(FakeV4l2Device::YuyvFrame(640, 480, kWhite, 128, 128));
  EXPECT_EQ(Wait(), 1);
  EXPECT_THAT(Log(), ElementsAre("The video device /dev/video0 delivered 307200 bytes for a frame of 614400; such "
                                 "frames are dropped",
                                 "The video device /dev/video0 delivered an empty buffer; such frames are dropped"));
}

TEST_F(WdmHandOver, YuyvAndMjpegBecomeTheirColours) {
  Start("Fake Camera", {320, 240, 15});
  // Full-range red: Y 76, U 85, V 255.
  const auto red = Grab(FakeV4l2Device::YuyvFrame(320, 240, 76, 85, 255));
  // PixelAt gives blue, green, red, so full red is near (0, 0, 255).
  const auto pixel = PixelAt(*red, 100, 100);
  EXPECT_NEAR(pixel[0], 0, 3);
  EXPECT_NEAR(pixel[1], 0, 3);
  EXPECT_NEAR(pixel[2], 255, 3);
  device_->StopCapture();

  FakeNodeScript mjpeg;
  mjpeg.card = "Fake MJPEG Camera";
  // With MJPEG as the sole format the capture can't choose YUYV.
  mjpeg.formats = {V4L2_PIX_FMT_MJPEG};
  io_.AddNode(mjpeg);
  Start("Fake MJPEG Camera", {320, 240, 15});
  DIBSection source;
  ASSERT_TRUE(source.Create(320, 240));
  // A row has 320 * 3 = 960 bytes, a multiple of 4, so there is no padding and steps of 3 stay on
  // pixel starts in all rows.
  for (size_t i = 0; i < source.Bits().size(); i += 3) {
    source.Bits()[i] = 200;      // blue
    source.Bits()[i + 1] = 100;  // green
    source.Bits()[i + 2] = 50;   // red
  }
  Bytes jpeg;
  ASSERT_TRUE(SaveJPGToBytes(source, jpeg, 95));
  const auto decoded = Grab(std::vector<uint8_t>(jpeg.begin(), jpeg.end()));
  const auto colour = PixelAt(*decoded, 160, 120);
  EXPECT_NEAR(colour[0], 200, 4);
  EXPECT_NEAR(colour[1], 100, 4);
  EXPECT_NEAR(colour[2], 50, 4);
}

TEST_F(WdmHandOver, LostSignalGivesBlueFrames) {
  Start("Fake Camera", {320, 240, 15});
  // The signal goes after the start, and the node still delivers a white frame. Blue at two
  // corners and the centre shows that the picture is replaced, not converted.
  io_.SetNoSignal(true);
  const auto frame = Grab(FakeV4l2Device::YuyvFrame(320, 240, kWhite, 128, 128));
  for (auto [x, y] : {std::pair{0, 0}, std::pair{319, 239}, std::pair{160, 120}})
    EXPECT_EQ(PixelAt(*frame, x, y), (std::array<int, 3>{255, 0, 0}));
}

TEST_F(WdmHandOver, ASingleFieldIsLineDoubledDownToTheLastRow) {
  FakeNodeScript field;
  field.card = "Fake TV Card";
  field.formats = {V4L2_PIX_FMT_YUYV};
  field.sizes = {{8, 4}};
  field.field = V4L2_FIELD_TOP;
  io_.AddNode(field);
  Start("Fake TV Card", {8, 4, 25});
  int32_t width = 0, height = 0;
  device_->GetVideoFrameSize(width, height);
  EXPECT_EQ(width, 8);
  EXPECT_EQ(height, 8);
  // Field rows black, white, black, white.
  auto frame = FakeV4l2Device::YuyvFrame(8, 4, kBlack, 128, 128);
  for (size_t row : {1, 3})
    for (size_t x = 0; x < 8; ++x) frame[(row * 8 + x) * 2] = kWhite;
  const auto picture = Grab(frame);
  ASSERT_EQ(picture->Height(), 8);
  // Field rows land on the even rows, and an odd row is the mean of its neighbours: (0 + 255) / 2
  // is 127 in whole numbers. Row 7 has no row below and repeats row 6, hence 255.
  const int expected[8] = {0, 127, 255, 127, 0, 127, 255, 255};
  // The picture is grey, so the green channel stands for all three.
  for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(PixelAt(*picture, 3, y)[1], expected[y]) << "row " << y;
}

}  // namespace
}  // namespace vorlane::testing
