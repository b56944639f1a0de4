/*
 * Takes blocks in at the back and out at the front; with A and B waiting, pushing C leaves A and
 * C.
 */
#include "sockserver/frame_queue.h"

namespace vorlane {

void FrameQueue::Push(StreamBlock block) {
  if (IsFull()) entries_.pop_back();
  entries_.push_back(std::move(block));
}

std::optional<StreamBlock> FrameQueue::Pop() {
  if (entries_.empty()) return std::nullopt;
  StreamBlock front = std::move(entries_.front());
  entries_.pop_front();
  return front;
}

}  // namespace vorlane
