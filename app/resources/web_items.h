// The web server's built-in items: pages, row templates, scripts and the style sheet (texts,
// UTF-8), and pictures (binary data). Texts and binary data are numbered separately.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/data/bytes.h"

namespace vorlane {

namespace web_text {
inline constexpr int16_t kLivePage = 101;
inline constexpr int16_t kBarePage = 102;
inline constexpr int16_t kStatistics = 140;
inline constexpr int16_t kViewerRow = 141;
inline constexpr int16_t kPlaybackRow = 142;
inline constexpr int16_t kPlaybackPage = 500;
inline constexpr int16_t kImageInformation = 503;
inline constexpr int16_t kPlaceholderInformation = 504;
inline constexpr int16_t kInvalidDetails = 601;
inline constexpr int16_t kServerBusy = 603;
inline constexpr int16_t kSessionExpired = 605;
inline constexpr int16_t kPageNotFound = 604;
inline constexpr int16_t kLiveScript = 1000;
inline constexpr int16_t kCookieScript = 1002;
inline constexpr int16_t kViewerScript = 1003;
inline constexpr int16_t kPlaybackScript = 1004;
inline constexpr int16_t kStyleSheet = 2000;
}  // namespace web_text

namespace web_binary {
inline constexpr int16_t kLogo = 102;
inline constexpr int16_t kHeadLeft = 110;
inline constexpr int16_t kHeadRight = 111;
inline constexpr int16_t kInvalidSession = 150;
inline constexpr int16_t kNoImages = 151;
inline constexpr int16_t kPleaseWait = 152;
inline constexpr int16_t kNoFeed = 153;
inline constexpr int16_t kWhitePixel = 160;
}  // namespace web_binary

// The item's bytes; nothing when no item has the number.
std::optional<Bytes> WebText(int16_t number);
std::optional<Bytes> WebBinary(int16_t number);

}  // namespace vorlane
