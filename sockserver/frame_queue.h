// The parts waiting to go out on one stream: at most two. A third replaces the newer waiting one,
// so a slow client gets the oldest waiting part and the latest, never a backlog.
// Not locked: its connection guards it.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "sockserver/web_server.h"

namespace vorlane {

class FrameQueue {
 public:
  static constexpr size_t kCapacity = 2;

  void Push(StreamBlock block);
  std::optional<StreamBlock> Pop();
  bool IsFull() const { return entries_.size() >= kCapacity; }
  bool Empty() const { return entries_.empty(); }

 private:
  std::deque<StreamBlock> entries_;
};

}  // namespace vorlane
