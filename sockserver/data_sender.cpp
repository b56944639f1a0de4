#include "sockserver/data_sender.h"

#include <algorithm>
#include <vector>

namespace vorlane {

int32_t DataSender::Send(const StreamBlock& block) {
  std::vector<ByteView> views;
  views.reserve(block.size());
  for (const auto& piece : block)
    if (piece && !piece->empty()) views.emplace_back(*piece);
  return SendViews(views);
}

int32_t DataSender::Send(const Bytes& bytes) {
  const ByteView view(bytes);
  return SendViews(std::span(&view, 1));
}

int32_t DataSender::SendViews(std::span<const ByteView> views) {
  // One window of at most kMaxBytesPerSend bytes at a time, each with a fresh time-out.
  std::vector<ByteView> window;
  size_t piece = 0, offset = 0;
  while (piece < views.size()) {
    window.clear();
    size_t budget = kMaxBytesPerSend;
    while (piece < views.size() && budget > 0) {
      const size_t take = std::min(views[piece].size() - offset, budget);
      window.push_back(views[piece].subspan(offset, take));
      budget -= take;
      offset += take;
      if (offset == views[piece].size()) {
        ++piece;
        offset = 0;
      }
    }
    if (int32_t e = SendAll(socket_, window, DeadlineAfter(timeout_), kMaxBytesPerSend)) return e;
  }
  return 0;
}

}  // namespace vorlane
