// A scripted local capture device: lists the names it is given, records the calls made to it,
// fails chosen calls with chosen texts, and sends numbered frames from its own thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "wdm/iwdm_device.h"

namespace vorlane::testing {

class FakeWDMDevice final : public IWDMDevice {
 public:
  explicit FakeWDMDevice(std::vector<std::string> names = {}) : names_(std::move(names)) {}
  ~FakeWDMDevice() override;

  // --- Script (test thread) ---
  // The call of that member ("SelectDevice", "DeviceParameters", "CaptureDevice",
  // "GetVideoFrameSize", "EnumerateDevices") leaves the text in LastError.
  void Fail(const std::string& member, const std::string& text) { failures_[member] = text; }
  void Succeed(const std::string& member) { failures_.erase(member); }
  void SetDialogCaps(int32_t caps) { caps_ = caps; }
  // The device thread answers the next `count` requests by itself.
  void AnswerRequests(int count);
  // The device thread makes the next frame, sends it to the preview and to a pending request;
  // returns once it has.
  void DeliverFrame();
  // Pending requests end with the device's time-out.
  void TimeOutRequests(bool on) { timeOut_ = on; }
  // Later frames, and the frame size, have the new size.
  void ChangeSize(int32_t width, int32_t height);

  // --- Record ---
  const std::vector<std::string>& Calls() const { return calls_; }
  int WaitCalls() const { return waitCalls_; }
  // The number a frame of this device carries in every pixel byte.
  static int FrameNumber(const DIBSection& frame) { return frame.PointerToBits()[0]; }

  // --- IWDMDevice ---
  void EnumerateDevices() override;
  void ReleaseDeviceList() override;
  void CaptureDevice(FrameCell& cell, PreviewSink* preview) override;
  void StopCapture() override;
  void ShowFilterConfig() override { Record("ShowFilterConfig"); }
  void ShowPinConfig() override { Record("ShowPinConfig"); }
  void SelectDevice(const std::string& DevName) override;
  void GetVideoFrameSize(int32_t& width, int32_t& height) override;
  void ChangeFrameSize() override { ++changeFrameSizeCalls_; }
  void WaitForFrame(int32_t& BoolDone) override;
  void GetDeviceDialogCaps(int32_t& DevCaps) override;
  void DisplayConfigDialog(int32_t DialogID) override;
  void SetStreamProperties(const StreamProperties& properties) override;
  void GetStreamProperties(StreamProperties& properties) override;
  std::string LastError() const override { return lastError_; }
  std::string DeviceParameters() override { return settings_; }
  void DeviceParameters(const std::string& settings) override;
  std::string DeviceName() override;
  int16_t Flip() const override { return flip_; }
  void Flip(int16_t mode) override;
  int32_t NoRender() const override;
  void NoRender(int32_t flag) override;

  int ChangeFrameSizeCalls() const { return changeFrameSizeCalls_; }

 private:
  void Record(std::string call) { calls_.push_back(std::move(call)); }
  // Sets LastError to the scripted failure of the member, or "Success"; true when it failed.
  bool Outcome(const std::string& member);
  void Run();
  bool MustSend() const;

  std::vector<std::string> names_;
  size_t nextName_ = 0;
  bool nameReturned_ = false;
  std::map<std::string, std::string> failures_;
  std::vector<std::string> calls_;
  std::string lastError_;
  std::string settings_;
  StreamProperties stream_;
  int32_t caps_ = 0;
  int16_t flip_ = 0;
  int waitCalls_ = 0;
  int changeFrameSizeCalls_ = 0;
  bool timeOut_ = false;
  FrameCell* cell_ = nullptr;

  // Shared with the device thread.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  bool capturing_ = false;
  bool stopping_ = false;
  PreviewSink* preview_ = nullptr;
  int32_t noRender_ = 0;
  int32_t width_ = 352;
  int32_t height_ = 288;
  bool requestPending_ = false;
  std::shared_ptr<const DIBSection> answered_;
  int answerCount_ = 0;
  int deliveriesAsked_ = 0;
  int deliveriesDone_ = 0;
  int frameNumber_ = 0;
};

}  // namespace vorlane::testing
