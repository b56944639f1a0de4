// A wake-up one thread gives another through an event descriptor: Signal may be called from any
// thread; the waiting thread watches Descriptor (it becomes readable) and calls Take.
#pragma once

#include "platform/files/unique_fd.h"

namespace vorlane {

class WakeEvent {
 public:
  // Raises std::runtime_error when no descriptor can be made.
  WakeEvent();

  int Descriptor() const { return fd_.Get(); }
  // Marks the event; signals before the next Take count as one.
  void Signal();
  // Clears the event: true when it was signalled since the last Take. Never blocks.
  bool Take();

 private:
  UniqueFd fd_;
};

}  // namespace vorlane
