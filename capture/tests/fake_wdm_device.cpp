/*
 * Plays a capture device for the tests, with its own thread for making frames. The test thread
 * scripts failures, asks for frames and polls WaitForFrame; the device thread sleeps in Run until
 * MustSend finds work or StopCapture ends it. Both sides share their state under mutex_ and wake
 * each other through changed_. Scripted errors pass through Outcome, which sets the text that
 * LastError returns.
 */
#include "capture/tests/fake_wdm_device.h"

#include <cstring>

namespace vorlane::testing {

// The thread must be joined before its members go; destroying a std::thread that is still joinable
// ends the program.
FakeWDMDevice::~FakeWDMDevice() { StopCapture(); }

bool FakeWDMDevice::Outcome(const std::string& member) {
  const auto failure = failures_.find(member);
  lastError_ = failure == failures_.end() ? kWDMSuccess : failure->second;
  return failure != failures_.end();
}

void FakeWDMDevice::EnumerateDevices() {
  Record("EnumerateDevices");
  // Listing starts again at the first name, even when the scripted outcome is a failure.
  nextName_ = 0;
  nameReturned_ = false;
  Outcome("EnumerateDevices");
}

void FakeWDMDevice::ReleaseDeviceList() {
  Record("ReleaseDeviceList");
  lastError_ = kWDMSuccess;
}

std::string FakeWDMDevice::DeviceName() {
  if (nextName_ < names_.size()) {
    nameReturned_ = true;
    lastError_ = kWDMSuccess;
    return names_[nextName_++];
  }
  // An empty name ends the list. It is an error only if no name was returned since the listing
  // began: one name gives that name, then "" with success.
  lastError_ = nameReturned_ ? kWDMSuccess : "There are no available capture devices on the system";
  return {};
}

void FakeWDMDevice::SelectDevice(const std::string& DevName) {
  StopCapture();
  Record("SelectDevice(" + DevName + ")");
  Outcome("SelectDevice");
}

void FakeWDMDevice::DeviceParameters(const std::string& settings) {
  Record("DeviceParameters(" + settings + ")");
  // A refused call leaves the earlier settings in place.
  if (!Outcome("DeviceParameters")) settings_ = settings;
}

void FakeWDMDevice::SetStreamProperties(const StreamProperties& properties) {
  Record("SetStreamProperties(" + std::to_string(properties.width) + "," + std::to_string(properties.height) + "," +
         std::to_string(properties.fps) + ")");
  stream_ = properties;
  lastError_ = kWDMSuccess;
}

void FakeWDMDevice::GetStreamProperties(StreamProperties& properties) {
  properties = stream_;
  lastError_ = kWDMSuccess;
}

void FakeWDMDevice::CaptureDevice(FrameCell& cell, PreviewSink* preview) {
  Record("CaptureDevice");
  if (Outcome("CaptureDevice")) return;
  std::lock_guard lock(mutex_);
  if (capturing_) {
    lastError_ = "Already Capturing";
    return;
  }
  // The cell and the preview are borrowed and must stay alive until StopCapture has returned.
  cell_ = &cell;
  preview_ = preview;
  capturing_ = true;
  stopping_ = false;
  requestPending_ = false;
  answered_.reset();
  // The new thread waits for mutex_ until this method returns, so it sees the state complete.
  thread_ = std::thread([this] { Run(); });
}

void FakeWDMDevice::StopCapture() {
  {
    // This lock must end before join: Run needs mutex_ to see stopping_, and holding it here would
    // deadlock.
    std::lock_guard lock(mutex_);
    if (!capturing_) return;
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
  std::lock_guard lock(mutex_);
  capturing_ = false;
  requestPending_ = false;
  preview_ = nullptr;
  cell_ = nullptr;
}

void FakeWDMDevice::GetVideoFrameSize(int32_t& width, int32_t& height) {
  if (Outcome("GetVideoFrameSize")) return;
  std::lock_guard lock(mutex_);
  width = width_;
  height = height_;
}

void FakeWDMDevice::ChangeSize(int32_t width, int32_t height) {
  std::lock_guard lock(mutex_);
  width_ = width;
  height_ = height;
}

// Meant to be polled. The first call files a request and gives 0; a later one gives 1 once a frame
// is there or time-outs are on, and a finished frame comes before a time-out. While the request is
// still open, BoolDone keeps the caller's value.
void FakeWDMDevice::WaitForFrame(int32_t& BoolDone) {
  ++waitCalls_;
  lastError_ = kWDMSuccess;
  std::unique_lock lock(mutex_);
  if (!capturing_) {
    BoolDone = 0;
  } else if (!requestPending_) {
    requestPending_ = true;
    answered_.reset();
    BoolDone = 0;
    // Unlocked first, so the woken thread can take the mutex at once.
    lock.unlock();
    changed_.notify_all();
  } else if (answered_) {
    cell_->frame = std::move(answered_);
    requestPending_ = false;
    BoolDone = 1;
  } else if (timeOut_) {
    lastError_ = "Timeout waiting for frame";
    requestPending_ = false;
    BoolDone = 1;
  }
}

void FakeWDMDevice::GetDeviceDialogCaps(int32_t& DevCaps) {
  DevCaps = caps_;
  lastError_ = kWDMSuccess;
}

void FakeWDMDevice::DisplayConfigDialog(int32_t DialogID) {
  Record("DisplayConfigDialog(" + std::to_string(DialogID) + ")");
  lastError_ = kWDMSuccess;
}

void FakeWDMDevice::Flip(int16_t mode) {
  Record("Flip(" + std::to_string(mode) + ")");
  flip_ = mode;
}

int32_t FakeWDMDevice::NoRender() const {
  std::lock_guard lock(mutex_);
  return noRender_;
}

void FakeWDMDevice::NoRender(int32_t flag) {
  Record("NoRender(" + std::to_string(flag) + ")");
  std::lock_guard lock(mutex_);
  noRender_ = flag;
}

void FakeWDMDevice::AnswerRequests(int count) {
  {
    std::lock_guard lock(mutex_);
    answerCount_ += count;
  }
  changed_.notify_all();
}

void FakeWDMDevice::DeliverFrame() {
  std::unique_lock lock(mutex_);
  // Each call waits for its own number, so an earlier delivery cannot satisfy it. Without a
  // running capture it returns at once.
  const int target = ++deliveriesAsked_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return deliveriesDone_ >= target || !capturing_; });
}

// Call with mutex_ held. An asked delivery is sent even without a request; an automatic answer
// needs a request that is still open.
bool FakeWDMDevice::MustSend() const {
  return deliveriesDone_ < deliveriesAsked_ || (answerCount_ > 0 && requestPending_ && !answered_);
}

void FakeWDMDevice::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || MustSend(); });
    if (stopping_) break;
    auto frame = std::make_shared<DIBSection>();
    frame->Create(width_, height_);
    // The number wraps at one byte: frame 256 carries 0 and frame 257 carries 1.
    const uint8_t number = static_cast<uint8_t>(++frameNumber_);
    std::memset(frame->PointerToBits(), number, frame->Bits().size());
    if (requestPending_ && !answered_) {
      answered_ = frame;
      // A frame made for DeliverFrame also answers an open request, but uses up no automatic
      // answer. This test must come before deliveriesDone_ is raised, or the last delivery would
      // look like an automatic one.
      if (answerCount_ > 0 && deliveriesDone_ >= deliveriesAsked_) --answerCount_;
    }
    if (deliveriesDone_ < deliveriesAsked_) ++deliveriesDone_;
    // The preview is called with mutex_ held, so it must not call back into methods here that lock
    // it.
    if (preview_ != nullptr && noRender_ == 0) preview_->ShowPreview(frame);
    // Wakes DeliverFrame, which waits for deliveriesDone_.
    changed_.notify_all();
  }
}

}  // namespace vorlane::testing
