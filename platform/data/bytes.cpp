#include "platform/data/bytes.h"

#include <cstring>

#include "platform/core/errors.h"

namespace vorlane {

Bytes JoinBytes(const Bytes& first, const Bytes& second) {
  Bytes joined(first.size() + second.size());
  if (!first.empty()) std::memcpy(joined.data(), first.data(), first.size());
  if (!second.empty()) std::memcpy(joined.data() + first.size(), second.data(), second.size());
  return joined;
}

Bytes MidBytes(const Bytes& bytes, int64_t start, int32_t& length) {
  const auto n = static_cast<int64_t>(bytes.size());
  if (start < 0 || start > n || length < -1) RaiseError(err::kSubscript);
  int64_t take = length;
  if (take == -1 || n - start < take) take = n - start;
  length = static_cast<int32_t>(take);
  if (take == 0) return {};
  return Bytes(bytes.begin() + start, bytes.begin() + start + take);
}

Bytes CopyBytes(const Bytes& bytes) { return bytes; }

}  // namespace vorlane
