#include <gtest/gtest.h>

#include "capture/no_capture_devices.h"
#include "capture/tests/capture_test_support.h"
#include "imaging/tests/test_helpers.h"

namespace vorlane {
namespace {

using testing::ControlFixture;
using testing::RaisedBy;

// The control puts its own prefix before the reason, here and for errors that come from the
// device.
const std::string kUnrecognized = "Error connecting to the capture driver: Device ID unrecognized";

class NoDevices : public ControlFixture {};

class TwoDevices : public ControlFixture {
 protected:
  TwoDevices() : ControlFixture({"USB Camera 1", "TV Card"}) {
    // Returns the address unchanged, like a cancelled dialog, and logs each request for one.
    control_->SetAddressDialog([this](const std::string& url) {
      asked_.push_back(url);
      return url;
    });
  }
  std::vector<std::string> asked_;
};

TEST_F(NoDevices, OnlyTheNetworkSource) {
  EXPECT_EQ(control_->DriverCount(), 1);
  EXPECT_EQ(control_->DriverName(0), "Network device");
  EXPECT_EQ(control_->DriverID(0), "Network device");
  // Index 0 is the only valid one here; both neighbours raise error 9 instead of returning an
  // empty name.
  EXPECT_EQ(RaisedBy([&] { control_->DriverName(1); }).number, 9);
  EXPECT_EQ(RaisedBy([&] { control_->DriverName(-1); }).number, 9);
}

TEST_F(NoDevices, FailedListingCountsNoDevices) {
  // The failed listing adds no devices and is not passed on as an error: the network source is
  // still there at index 0.
  Device().Fail("EnumerateDevices", "Could not create device enumerator.");
  EXPECT_EQ(control_->DriverCount(), 1);
  EXPECT_EQ(control_->DriverName(0), "Network device");
}

TEST(CaptureDrivers, WithoutARegisteredDeviceThePCHasNone) {
  NoCaptureDevices device;
  device.EnumerateDevices();
  // Listing succeeds even with nothing to list; only asking for a name reports that there are no
  // devices.
  EXPECT_EQ(device.LastError(), "Success");
  EXPECT_EQ(device.DeviceName(), "");
  EXPECT_EQ(device.LastError(), "There are no available capture devices on the system");
  device.SelectDevice("USB Camera");
  // rfind from position 0 tests for a prefix, as the text goes on with the name that was asked
  // for.
  EXPECT_EQ(device.LastError().rfind("There are no local capture devices available for selection.", 0), 0u);
  const std::string notFound = device.LastError();
  EXPECT_NE(notFound.find("'USB Camera'"), std::string::npos);
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int32_t caps = -1;
  device.GetDeviceDialogCaps(caps);
  EXPECT_EQ(caps, 0);

  // No device factory is registered in this test, so the control falls back on NoCaptureDevices
  // and passes on its text behind the control's prefix.
  VLFramix control;
  EXPECT_EQ(control.DriverCount(), 1);
  EXPECT_FALSE(control.Connect("USB Camera"));
  EXPECT_EQ(control.LastError(), "Error connecting to the capture driver: " + notFound);
}

TEST_F(TwoDevices, CountsNamesAndIndexes) {
  // Two local devices and the network source, at indexes 0, 1 and 2.
  EXPECT_EQ(control_->DriverCount(), 3);
  EXPECT_EQ(control_->DriverName(0), "USB Camera 1");
  EXPECT_EQ(control_->DriverID(1), "TV Card");
  EXPECT_EQ(control_->DriverName(2), "Network device");
  EXPECT_EQ(RaisedBy([&] { control_->DriverName(3); }).number, 9);
}

TEST_F(TwoDevices, NumericDriverTexts) {
  struct Case {
    const char* driver;
    const char* connected;  // nullptr: not recognised
  };
  // A numeric text is used as an index. Halves go to the even neighbour: "0.5" gives 0, while
  // "1.5" and "2.5" both give 2. Spaces are ignored and an empty text counts as 0. Whole numbers
  // outside 0 to 2 are refused, including those too large for 16 bits.
  const Case cases[] = {
      {"2", "Network device"}, {"2.5", "Network device"}, {"1.5", "Network device"}, {" 2 ", "Network device"},
      {"0", "USB Camera 1"},   {"", "USB Camera 1"},      {"0.5", "USB Camera 1"},   {"1", "TV Card"},
      {"3", nullptr},          {"-1", nullptr},           {"70000", nullptr},        {"-70000", nullptr},
  };
  for (const Case& c : cases) {
    control_->Connect(c.driver);
    if (c.connected == nullptr) {
      EXPECT_EQ(control_->LastError(), kUnrecognized) << c.driver;
      // A refused driver text is still kept as the current driver.
      EXPECT_EQ(control_->Driver(), c.driver);
    } else {
      EXPECT_EQ(control_->Driver(), c.connected) << c.driver;
    }
  }
  // The network source without an address asked for one.
  EXPECT_EQ(asked_, std::vector<std::string>(4, ""));
}

TEST_F(TwoDevices, ConnectsALocalDeviceStepByStep) {
  ASSERT_TRUE(control_->Connect("TV Card", "Stream=640x480x25|DeviceSettings=00FF10"));
  EXPECT_EQ(control_->LastError(), "");
  // The order matters: the device is selected first, then given its settings and stream, and
  // capture starts last.
  const std::vector<std::string> expected = {
      "SelectDevice(TV Card)", "DeviceParameters(00FF10)", "SetStreamProperties(640,480,25)", "CaptureDevice"};
  const auto& calls = Device().Calls();
  // Only the last four calls are compared, because listing the devices was logged before them.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()), expected);
  // The stream is written back from the device's properties and ends in "XX", which the input did
  // not have.
  EXPECT_EQ(control_->Parameters(), "Stream=640x480x25XX|DeviceSettings=00FF10");
  EXPECT_EQ(control_->VideoWidth(), 352);  // the size the device reports
  EXPECT_EQ(TakeResizes(), std::vector<bool>{false});

  // Without settings none are given; without a stream the default one is asked for.
  ASSERT_TRUE(control_->Connect("USB Camera 1"));
  // The call before CaptureDevice is the stream request, with 352 x 288 at 10 as the default.
  EXPECT_EQ(Device().Calls()[Device().Calls().size() - 2], "SetStreamProperties(352,288,10)");
  // The settings are still those of the first connection, since the fake keeps the last ones it
  // accepted.
  EXPECT_EQ(control_->Parameters(), "Stream=352x288x10XX|DeviceSettings=00FF10");
  EXPECT_TRUE(control_->Disconnect());
  // Disconnecting twice is allowed and reports success both times.
  EXPECT_TRUE(control_->Disconnect());
  EXPECT_EQ(control_->Driver(), "");
  EXPECT_EQ(control_->Parameters(), "");
}

TEST_F(TwoDevices, EachCheckedDeviceCallCanEndTheConnection) {
  for (const char* member : {"SelectDevice", "DeviceParameters", "CaptureDevice", "GetVideoFrameSize"}) {
    Device().Fail(member, std::string(member) + " refused");
    // The settings are needed here, or DeviceParameters would not be called and could not fail.
    EXPECT_FALSE(control_->Connect("USB Camera 1", "DeviceSettings=AB")) << member;
    EXPECT_EQ(control_->LastError(), std::string("Error connecting to the capture driver: ") + member + " refused");
    EXPECT_EQ(control_->Driver(), "USB Camera 1");
    // Clears the scripted failure so that the next round fails at its own call and not at this
    // one.
    Device().Succeed(member);
  }
  // The stream request is not checked.
  EXPECT_TRUE(control_->Connect("USB Camera 1", "Stream=1x1x1"));
}

TEST_F(TwoDevices, StreamWithoutTwoSeparatorsRaises) {
  // The separator is a small x, so "640X480X25" has none and "640x480" has just one. Both raise
  // error 5 instead of making Connect return false.
  EXPECT_EQ(RaisedBy([&] { control_->Connect("TV Card", "Stream=640X480X25"); }).number, 5);
  EXPECT_EQ(RaisedBy([&] { control_->Connect("TV Card", "Stream=640x480"); }).number, 5);
}

TEST_F(TwoDevices, HasDialogTable) {
  // The source dialog is left out of these flags on purpose of the table: HasDialog still answers
  // true for it on a local device.
  Device().SetDialogCaps(CapabilityDlgFilter | CapabilityDlgPin | CapabilityDlgTVTuner | CapabilityIsWDM);
  ASSERT_TRUE(control_->Connect("TV Card"));
  struct Case {
    int32_t dialog;
    bool local, network, builtIn;
  };
  const Case cases[] = {
      {DialogSource, true, true, false},     {DialogDisplay, false, false, false}, {DialogFilter, true, true, false},
      {DialogPin, true, false, false},       {DialogFrameRate, false, false, false},
      {DialogCrossBar, false, false, false}, {DialogTVTuner, true, false, false}, {0, false, false, false},
      {8, false, false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(control_->HasDialog(c.dialog), c.local) << c.dialog;
  EXPECT_EQ(control_->GetCapabilities(), CapabilityDlgFilter | CapabilityDlgPin | CapabilityDlgTVTuner | CapabilityIsWDM);

  // The address cannot be loaded, but the driver changes all the same, and capabilities follow the
  // driver.
  control_->Connect("Network device", "URL=/nonexistent");
  EXPECT_EQ(control_->GetCapabilities(), CapabilityDlgSource);
  for (const Case& c : cases) EXPECT_EQ(control_->HasDialog(c.dialog), c.network) << c.dialog;
  control_->Connect("Error", "URL=/nonexistent");
  EXPECT_EQ(control_->GetCapabilities(), 0);
  for (const Case& c : cases) EXPECT_EQ(control_->HasDialog(c.dialog), c.builtIn) << c.dialog;
}

TEST_F(TwoDevices, LocalDialogsAndOptionsGoToTheDevice) {
  ASSERT_TRUE(control_->Connect("TV Card"));
  // Drops the event raised by Connect, so the checks below see only what the dialogs raise.
  TakeResizes();
  control_->ShowDialog(DialogFilter);
  control_->ShowDialog(DialogTVTuner);
  EXPECT_TRUE(TakeResizes().empty());
  // Of the three dialogs shown here, the pin dialog alone raises Resize.
  control_->ShowDialog(DialogPin);
  EXPECT_EQ(TakeResizes(), std::vector<bool>{false});
  control_->ShowDialog(0);
  control_->Flip(FlipBoth);
  // The device's flag has the opposite sense: Preview(false) becomes NoRender(1).
  control_->Preview(false);
  control_->Preview(true);
  const auto& calls = Device().Calls();
  // Dialog 0 reaches a local device too, while a network source ignores it.
  const std::vector<std::string> expected = {"DisplayConfigDialog(4)",  "DisplayConfigDialog(64)",
                                             "DisplayConfigDialog(8)",  "DisplayConfigDialog(0)",
                                             "Flip(3)",                 "NoRender(1)",
                                             "NoRender(0)"};
  EXPECT_EQ(std::vector<std::string>(calls.end() - 7, calls.end()), expected);
  EXPECT_EQ(control_->Flip(), FlipBoth);
}

}  // namespace
}  // namespace vorlane
