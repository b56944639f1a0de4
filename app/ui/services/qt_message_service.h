// The message box on screen: a QMessageBox owned by the active window, with a time-out timer of
// its own, so a second box open at the same time never takes the first box's answer.
#pragma once

#include <chrono>

#include "app/common/message_box.h"

namespace vorlane {

class QtMessageService final : public MessageService {
 public:
  // Name of the time-out timer inside the box.
  static constexpr const char* kTimeOutTimerName = "TimeOutTimer";

  int32_t Show(const MessageRequest& request) override;

  // The length of one time-out second (tests use 1 ms).
  void SetSecondLength(std::chrono::milliseconds length) { second_ = length; }

 private:
  std::chrono::milliseconds second_{1000};
};

}  // namespace vorlane
