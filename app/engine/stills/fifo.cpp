/*
 * Keeps the newest texts in a ring whose write position also marks the oldest entry.
 */
#include "app/engine/stills/fifo.h"

#include "platform/core/errors.h"

namespace vorlane {

FIFO::FIFO(int32_t count) { SetCount(count); }

void FIFO::SetCount(int32_t count) {
  if (count < 1) RaiseError(err::kInvalidProperty);
  slots_.resize(static_cast<size_t>(count));
  next_ %= count;
}

void FIFO::Add(std::string text) {
  slots_[static_cast<size_t>(next_)] = std::move(text);
  next_ = (next_ + 1) % Count();
}

const std::string& FIFO::Item(int32_t index) const {
  if (index < 0 || index >= Count()) RaiseError(err::kSubscript);
  // With 3 slots and next_ at 1, index 0 reads slot 1 and index 2 reads slot 0.
  return slots_[static_cast<size_t>((int64_t{next_} + index) % Count())];
}

}  // namespace vorlane
