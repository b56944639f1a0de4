// What one stream asks for, read from its stored parameters, and the pictures of one tick shared
// by every stream: each size is resampled once and each size and quality encoded once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "imaging/dib_section.h"
#include "platform/propertyset.h"
#include "sockserver/web_server.h"

namespace vorlane {

inline constexpr int32_t kMaxStreamSide = 4096;
inline constexpr int32_t kDefaultStreamQuality = 75;

struct StreamSettings {
  int32_t width = 0;  // both 0: the frame's own size
  int32_t height = 0;
  int32_t quality = kDefaultStreamQuality;
};

// "width" and "height" scale only when both are non-zero, each held in 1..kMaxStreamSide;
// "quality" 0 means kDefaultStreamQuality, others are held in 1..100. A stored value that is no
// number counts as 0.
StreamSettings ReadStreamSettings(const PropertySet& parameters);

class TickPictures {
 public:
  explicit TickPictures(const DIBSection& frame) : frame_(frame) {}

  // The JPEG of the frame at the stream's size and quality, made on first use in this tick.
  // Encoding failures raise.
  const StreamPiece& Jpeg(const StreamSettings& settings);

 private:
  const DIBSection& Picture(int32_t width, int32_t height);

  const DIBSection& frame_;
  std::map<std::pair<int32_t, int32_t>, std::unique_ptr<DIBSection>> resampled_;
  std::map<std::tuple<int32_t, int32_t, int32_t>, StreamPiece> encoded_;
};

}  // namespace vorlane
