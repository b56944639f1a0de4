#include "sockserver/data_sender.h"

#include <array>
#include <vector>

namespace vorlane {

int32_t DataSender::Send(const StreamBlock& block) {
  // A stream part is a few pieces: they fit on the stack.
  constexpr size_t kOnStack = 8;
  std::array<ByteView, kOnStack> few;
  std::vector<ByteView> many;
  size_t count = 0;
  for (const auto& piece : block) {
    if (!piece || piece->empty()) continue;
    if (count < kOnStack) {
      few[count++] = ByteView(*piece);
      continue;
    }
    if (many.empty()) many.assign(few.begin(), few.end());
    many.emplace_back(*piece);
  }
  const std::span<const ByteView> views = many.empty() ? std::span<const ByteView>(few.data(), count)
                                                       : std::span<const ByteView>(many);
  return SendAllWhileProgressing(socket_, views, timeout_);
}

int32_t DataSender::Send(const Bytes& bytes) {
  const ByteView view(bytes);
  return SendAllWhileProgressing(socket_, std::span(&view, 1), timeout_);
}

}  // namespace vorlane
