#include "netcapture/frame_handover.h"

#include "netcapture/vlcap_errors.h"

namespace vorlane::netcapture {

void FrameHandOver::BeginConnect() {
  std::lock_guard lock(mutex_);
  state_ = State::Connecting;
  failure_.reset();
}

void FrameHandOver::Store(std::span<const uint8_t> image) {
  std::lock_guard lock(mutex_);
  latest_.assign(image.begin(), image.end());
  ++latestNumber_;
  changed_.notify_all();
}

void FrameHandOver::MarkReceiving() {
  std::lock_guard lock(mutex_);
  state_ = State::Receiving;
  changed_.notify_all();
}

void FrameHandOver::End(std::optional<ComError> failure) {
  std::lock_guard lock(mutex_);
  if (state_ == State::Connecting) {
    failure_ = failure ? std::move(failure) : ComError(VLCapErrorImageTimeout, captext::kFirstImageMissing);
  }
  state_ = State::Stopped;
  changed_.notify_all();
}

void FrameHandOver::WaitConnected() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return state_ != State::Connecting; });
  if (failure_) throw *failure_;
}

FrameHandOver::State FrameHandOver::Current() const {
  std::lock_guard lock(mutex_);
  return state_;
}

Bytes FrameHandOver::Fetch(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, wait, [&] { return state_ != State::Receiving || latestNumber_ != fetchedNumber_; });
  if (state_ != State::Receiving) RaiseCapError(VLCapErrorNotConnected);
  fetchedNumber_ = latestNumber_;
  return latest_;
}

}  // namespace vorlane::netcapture
