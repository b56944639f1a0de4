// The hand-over between a reader's worker thread, which stores images, and its client, which
// waits for the first one in connect and fetches them with JpgData.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "platform/data/bytes.h"
#include "platform/core/errors.h"

namespace vorlane::netcapture {

class FrameHandOver {
 public:
  enum class State { Idle, Connecting, Receiving, Stopped };

  // Worker side.
  void BeginConnect();
  // Stores the image as the latest one and wakes a waiting fetch.
  void Store(std::span<const uint8_t> image);
  // The first image is in: connect returns True.
  void MarkReceiving();
  // The stream has ended; while connecting, the failure goes to connect (one is required then).
  void End(std::optional<ComError> failure = std::nullopt);

  // Client side.
  // Waits until the worker has marked the stream receiving (returns) or ended it (raises its
  // failure).
  void WaitConnected();
  State Current() const;
  bool Connected() const { return Current() == State::Receiving; }
  // The newest image not fetched yet, waiting at most `wait`; the latest again when none came.
  // 14105 while not receiving.
  Bytes Fetch(std::chrono::milliseconds wait);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::Idle;
  std::optional<ComError> failure_;
  Bytes latest_;
  uint64_t latestNumber_ = 0;
  uint64_t fetchedNumber_ = 0;
};

}  // namespace vorlane::netcapture
