#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "capture/tests/capture_test_support.h"

namespace vorlane {
namespace {

using testing::ControlFixture;
using testing::FakeWDMDevice;

class CaptureLocal : public ControlFixture {
 protected:
  CaptureLocal() : ControlFixture({"USB Camera"}) {}

  int Number() const { return FakeWDMDevice::FrameNumber(*control_->Picture()); }

  // Connects and takes the first frame, which the device answers by itself.
  void ConnectAndGrabFirst() {
    ASSERT_TRUE(control_->Connect("USB Camera"));
    Device().AnswerRequests(1);
    ASSERT_TRUE(control_->GetFrame());
    ASSERT_EQ(Number(), 1);
  }
};

TEST_F(CaptureLocal, FirstGrabWaitsForTheDevice) {
  ASSERT_TRUE(control_->Connect("USB Camera"));
  const int before = Device().WaitCalls();
  Device().AnswerRequests(1);
  ASSERT_TRUE(control_->GetFrame());
  EXPECT_EQ(Number(), 1);
  EXPECT_EQ(control_->LastError(), "");
  // One call places the request; the frame can only come to a later poll.
  EXPECT_GE(Device().WaitCalls() - before, 2);
  EXPECT_EQ(control_->VideoWidth(), 352);
  EXPECT_EQ(control_->Picture()->Width(), 352);
}

TEST_F(CaptureLocal, LaterGrabsTakeWhatHasArrived) {
  ConnectAndGrabFirst();
  const auto first = control_->Picture();
  // No new frame: success with the old picture.
  ASSERT_TRUE(control_->GetFrame());
  EXPECT_EQ(control_->Picture(), first);
  // A frame that arrived between grabs is taken at the next grab, without waiting.
  Device().DeliverFrame();
  const int before = Device().WaitCalls();
  ASSERT_TRUE(control_->GetFrame());
  EXPECT_EQ(Number(), 2);
  EXPECT_LE(Device().WaitCalls() - before, 2);
  Device().DeliverFrame();
  Device().DeliverFrame();  // the device keeps only the frame of the pending request
  ASSERT_TRUE(control_->GetFrame());
  EXPECT_EQ(Number(), 3);
}

TEST_F(CaptureLocal, DeviceTimeOutIsAFailedGrabWithoutText) {
  ConnectAndGrabFirst();
  Device().TimeOutRequests(true);
  EXPECT_FALSE(control_->GetFrame());
  EXPECT_EQ(control_->LastError(), "");
  EXPECT_EQ(Number(), 1);
  // The first grab after Connect also ends with the device's time-out.
  ASSERT_TRUE(control_->Connect("USB Camera"));
  EXPECT_FALSE(control_->GetFrame());
  EXPECT_FALSE(control_->GetFrame());
  Device().TimeOutRequests(false);
  Device().AnswerRequests(1);
  EXPECT_TRUE(control_->GetFrame());
  EXPECT_EQ(Number(), 2);
}

TEST_F(CaptureLocal, SizeChangeMidRun) {
  ConnectAndGrabFirst();
  TakeResizes();
  Device().ChangeSize(640, 480);
  Device().DeliverFrame();
  ASSERT_TRUE(control_->GetFrame());
  EXPECT_EQ(control_->Picture()->Width(), 640);
  EXPECT_EQ(control_->Picture()->Height(), 480);
  EXPECT_EQ(control_->VideoWidth(), 640);
  EXPECT_EQ(TakeResizes(), (std::vector<bool>{false, true}));
}

TEST_F(CaptureLocal, NestedGrabIsStillBusyAndChecksTheSize) {
  ASSERT_TRUE(control_->Connect("USB Camera"));
  TakeResizes();
  bool nested = true;
  std::string nestedError;
  // Runs inside the first grab's wait; the device answers only afterwards.
  QTimer::singleShot(0, [&] {
    nested = control_->GetFrame();
    nestedError = control_->LastError();
    EXPECT_TRUE(control_->Working());
    Device().AnswerRequests(1);
  });
  ASSERT_TRUE(control_->GetFrame());
  EXPECT_FALSE(nested);
  EXPECT_EQ(nestedError, "Still busy");
  // The nested grab saw the new size first; the outer one found nothing more to report.
  EXPECT_EQ(TakeResizes(), (std::vector<bool>{false, true}));
  EXPECT_FALSE(control_->Working());
}

TEST_F(CaptureLocal, PreviewFramesReachTheFrame) {
  ConnectAndGrabFirst();
  Device().DeliverFrame();
  Device().DeliverFrame();
  QCoreApplication::processEvents();
  ASSERT_NE(control_->Frame()->Shown(), nullptr);
  EXPECT_EQ(FakeWDMDevice::FrameNumber(*control_->Frame()->Shown()), 3);
  // Without preview the device renders nothing.
  control_->Preview(false);
  Device().DeliverFrame();
  QCoreApplication::processEvents();
  EXPECT_EQ(FakeWDMDevice::FrameNumber(*control_->Frame()->Shown()), 3);
  EXPECT_EQ(Device().NoRender(), 1);
}

}  // namespace
}  // namespace vorlane
