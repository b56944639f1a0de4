// One dial of a dial-up entry: dials on a worker while window messages run, hangs up only what
// it dialled, and lists the entries. Widgets-free.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/engine_timer.h"
#include "platform/net/dialer/dialer.h"

namespace vorlane {

// Seconds a dial may take before it is given up.
inline constexpr int kDialLimitSeconds = 120;

class RAS {
 public:
  // limitTimer ends a dial that has no outcome yet; a Qt timer when none is given.
  explicit RAS(Dialer& dialer, std::unique_ptr<EngineTimer> limitTimer = nullptr);
  ~RAS();

  bool IConnected = false;  // this object dialled; Disconnect hangs up only then
  bool Connecting = false;  // while Connect runs
  // Progress of a dial, for whoever shows it.
  std::function<void(const std::string&)> Status;

  // The entry names, sorted ignoring letter case.
  std::vector<std::string> FillList();
  // Dials the entry unless its connection stands already; true when it stands afterwards.
  bool Connect(const std::string& entry);
  void Disconnect();
  bool Connected();
  const std::string& LastError() const { return lastError_; }

 private:
  Dialer& dialer_;
  std::unique_ptr<EngineTimer> limitTimer_;
  std::string entry_;
  std::string lastError_;
};

}  // namespace vorlane
