// The settings record on a device: get reads without a restart, put restores what get read, and
// records of another kind change nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>

#include "wdm/tests/wdm_test_support.h"

namespace vorlane::testing {
namespace {

using ::testing::ElementsAre;

// Takes a settings record from a capturing device, alters the fake node and puts the record back,
// to see what is restored and when. The fixture scripts a card with a plain input and a tuner
// input offering PAL and NTSC, and keeps the node's path so that tests can change it through a
// descriptor of their own. Node state shows what reached the device, and the count of stream
// starts shows whether a capture was restarted.
class WdmSettingsRecord : public WdmFixture {
 protected:
  void SetUp() override {
    FakeNodeScript tv;
    tv.card = "TV Card";
    tv.inputs = {{"Composite"}, {"Television", V4L2_INPUT_TYPE_TUNER, V4L2_STD_PAL | V4L2_STD_NTSC}};
    path_ = io_.AddNode(tv);
    MakeDevice();
  }
  // Changes the node behind the device's back, as another program would.
  void SetOnNode(unsigned long request, void* arg) {
    const int fd = io_.Open(path_, O_RDWR);
    // On failure this leaves only the helper; the calling test runs on with the failure recorded.
    ASSERT_EQ(io_.Ioctl(fd, request, arg), 0);
    io_.Close(fd);
  }
  // Input 1 is selected first so that the standard and the frequency are set with the tuner
  // active.
  void SetTelevision(v4l2_std_id standard, uint32_t frequency) {
    int input = 1;
    SetOnNode(VIDIOC_S_INPUT, &input);
    SetOnNode(VIDIOC_S_STD, &standard);
    v4l2_frequency tuned{};
    tuned.frequency = frequency;
    SetOnNode(VIDIOC_S_FREQUENCY, &tuned);
  }
  std::string path_;
};

TEST_F(WdmSettingsRecord, GetThenPutRestoresInputStandardFrequencyFormatAndControls) {
  SetTelevision(V4L2_STD_NTSC, 4000);
  io_.SetControl(path_, V4L2_CID_BRIGHTNESS, 200);
  Start("TV Card", {320, 240, 15});
  const std::string record = device_->DeviceParameters();
  EXPECT_EQ(device_->LastError(), "Success");
  EXPECT_EQ(io_.State(path_).streamOns, 1);  // get needs no restart
  device_->StopCapture();

  // Everything changes meanwhile.
  SetTelevision(V4L2_STD_PAL, 9000);
  int composite = 0;
  SetOnNode(VIDIOC_S_INPUT, &composite);
  io_.SetControl(path_, V4L2_CID_BRIGHTNESS, 10);
  // Contrast was not set before the record was taken, so this checks that a control left at its
  // initial 50 is restored as well.
  io_.SetControl(path_, V4L2_CID_CONTRAST, 90);

  device_->SelectDevice("TV Card");
  device_->DeviceParameters(record);
  EXPECT_EQ(device_->LastError(), "Success");
  auto state = io_.State(path_);
  EXPECT_EQ(state.format.fmt.pix.width, 320u);  // the format at once
  EXPECT_EQ(state.format.fmt.pix.pixelformat, V4L2_PIX_FMT_YUYV);
  // Still the composite input set above: putting the record holds the input back until
  // CaptureDevice applies it.
  EXPECT_EQ(state.input, 0u);  // the rest at the next start
  device_->CaptureDevice(cell_, nullptr);
  ASSERT_EQ(device_->LastError(), "Success");
  state = io_.State(path_);
  EXPECT_EQ(state.input, 1u);
  EXPECT_EQ(state.standard, V4L2_STD_NTSC);
  EXPECT_EQ(state.frequency, 4000u);
  EXPECT_EQ(state.values[V4L2_CID_BRIGHTNESS], 200);
  EXPECT_EQ(state.values[V4L2_CID_CONTRAST], 50);
  EXPECT_EQ(state.format.fmt.pix.width, 320u);
  EXPECT_EQ(state.format.fmt.pix.height, 240u);
  EXPECT_EQ(state.timePerFrame.denominator, 15u);
}

TEST_F(WdmSettingsRecord, PutOnARunningCaptureRestartsOnlyForAnotherFormat) {
  Start("TV Card", {320, 240, 15});
  const std::string same = device_->DeviceParameters();
  device_->DeviceParameters(same);
  // A record with the running format must not interrupt the capture, so the count stays at the
  // first start.
  EXPECT_EQ(io_.State(path_).streamOns, 1);

  std::string why;
  // Starting from the decoded record changes the format alone, so nothing else can be the reason
  // for the restart.
  DeviceState other = *DecodeDeviceRecord(same, why);
  other.format = DeviceFormat{V4L2_PIX_FMT_MJPEG, 640, 480, V4L2_FIELD_NONE, 10, 1};
  device_->DeviceParameters(EncodeDeviceRecord(other));
  EXPECT_EQ(device_->LastError(), "Success");
  const auto state = io_.State(path_);
  EXPECT_EQ(state.streamOns, 2);
  EXPECT_EQ(state.format.fmt.pix.pixelformat, V4L2_PIX_FMT_MJPEG);
  EXPECT_EQ(state.format.fmt.pix.width, 640u);
  EXPECT_EQ(state.timePerFrame.denominator, 10u);
}

TEST_F(WdmSettingsRecord, WindowsEraAndDamagedRecordsChangeNothingAndAreLoggedOnce) {
  Start("TV Card", {320, 240, 15});
  const std::string good = device_->DeviceParameters();
  // In turn: a 4096-character record of the older kind, a good record cut to 100 characters, and a
  // good one with its first three characters replaced.
  const std::string records[] = {"03" + std::string(4094, '0'), good.substr(0, 100), "XYZ" + good.substr(3)};
  for (const std::string& record : records) {
    device_->DeviceParameters(record);
    EXPECT_EQ(device_->LastError(), "Success");
  }
  EXPECT_EQ(io_.State(path_).streamOns, 1);
  // Comparing a fresh record with the first covers everything a record holds in one check.
  EXPECT_EQ(device_->DeviceParameters(), good);
  // Three records were refused but exactly one line may be logged.
  EXPECT_THAT(Log(), ElementsAre("Device settings ignored: the record was written by Vorlane for Windows"));
}

// No device is selected here, and that counts as success with an empty record, not as an error.
TEST_F(WdmSettingsRecord, NothingSelectedGivesAnEmptyRecord) {
  EXPECT_EQ(device_->DeviceParameters(), "");
  EXPECT_EQ(device_->LastError(), "Success");
}

}  // namespace
}  // namespace vorlane::testing
