// Time seam: everything with a deadline or a date takes a Clock, so tests drive time by hand.
#pragma once

#include <chrono>
#include <mutex>

namespace vorlane {

class Clock {
 public:
  virtual ~Clock() = default;
  // Wall time, for dates and file names.
  virtual std::chrono::system_clock::time_point Now() const = 0;
  // Monotonic time, for deadlines.
  virtual std::chrono::steady_clock::time_point Monotonic() const = 0;
};

class SystemClock final : public Clock {
 public:
  std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }
  std::chrono::steady_clock::time_point Monotonic() const override { return std::chrono::steady_clock::now(); }

  // The process-wide real clock.
  static SystemClock& Instance();
};

// A clock that moves only when told; Advance moves wall and monotonic time together.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::chrono::system_clock::time_point start = std::chrono::system_clock::time_point{});

  std::chrono::system_clock::time_point Now() const override;
  std::chrono::steady_clock::time_point Monotonic() const override;

  void Advance(std::chrono::nanoseconds by);
  void SetNow(std::chrono::system_clock::time_point now);

 private:
  mutable std::mutex mutex_;
  std::chrono::system_clock::time_point now_;
  std::chrono::steady_clock::time_point monotonic_{};
};

}  // namespace vorlane
