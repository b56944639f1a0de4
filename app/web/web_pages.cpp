// The built-in items the web server serves: pages filled per request, the statistics words and
// the polled picture.
#include <charconv>
#include <cmath>

#include "app/resources/web_items.h"
#include "app/common/text_helpers.h"
#include "app/web/number_parameter.h"
#include "app/web/polled_picture.h"
#include "app/web/web_front_end.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text_compare.h"

namespace vorlane {

namespace {

// The page size used while no image is available.
constexpr int32_t kNoImageWidth = 352;
constexpr int32_t kNoImageHeight = 288;

// Fixed decimals whatever the locale; `trim` drops trailing zeros and a bare point.
std::string Decimals(double value, int decimals, bool trim) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  std::string result(text, end);
  if (trim && result.find('.') != std::string::npos) {
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.') result.pop_back();
  }
  return result;
}

std::string TextOf(int16_t number) {
  const std::optional<Bytes> bytes = WebText(number);
  return bytes ? std::string(AsText(*bytes)) : std::string();
}

}  // namespace

Bytes WebFrontEnd::Serve(const HTTPRequest& request, const BuiltinResource& item) {
  std::optional<Bytes> bytes = item.kind == ResourceKind::Picture ? WebBinary(item.number) : WebText(item.number);
  if (!bytes) return NotFound(request);
  if (item.kind == ResourceKind::Page) bytes = ToBytes(FillPage(std::string(AsText(*bytes)), request));
  return BuildResponse(200, *bytes, ContentType(item.kind), request.URI(), "");
}

std::string WebFrontEnd::FillPage(std::string page, const HTTPRequest& request) {
  const TextPair requestWords[] = {
      {"[disablejava]", std::to_string(WholeNumberOr(request.Parameter("disablejava"), 0))},
      {"[ptzenabled]", CurrentSettings().PTZEnabled ? "1" : "0"},
      {"[viewmode]", std::to_string(WholeNumberOr(request.Parameter("mode"), -1))},
      {"[quality]", std::to_string(WholeNumberOr(request.Parameter("quality"), -1))},
      {"[durationlimit]", "0"},
      // Credentials never go into a page.
      {"[authstring]", ""},
  };
  page = ReplacePairs(page, requestWords);
  if (services_.parseMacros) page = services_.parseMacros(page);
  const DIBSection* frame = services_.currentFrame ? services_.currentFrame() : nullptr;
  const bool image = frame != nullptr && !frame->IsEmpty();
  const TextPair sizeWords[] = {
      {"[width]", std::to_string(image ? frame->Width() : kNoImageWidth)},
      {"[height]", std::to_string(image ? frame->Height() : kNoImageHeight)},
  };
  page = ReplacePairs(page, sizeWords);
  if (EqualsIgnoreCase(request.Resource(), "/statistics.htm")) page = FillStatistics(std::move(page));
  return page;
}

std::string WebFrontEnd::FillStatistics(std::string page) {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(services_.clock->Monotonic() - started_).count();
  const float frameRate = services_.frameRate ? services_.frameRate() : 0.0F;
  std::string playbackRows;
  int32_t playbackSessions = 0;
  if (parts_.playback != nullptr) {
    playbackSessions = parts_.playback->SessionCount();
    const std::string row = TextOf(web_text::kPlaybackRow);
    for (int32_t number = 1; number <= parts_.playback->HighestSessionNumber(); ++number) {
      playbackRows += parts_.playback->FillSessionInfo(number, row);
    }
  }
  std::string viewerRows;
  const std::string viewerRow = TextOf(web_text::kViewerRow);
  for (const Viewer* viewer : viewers_.Sessions()) viewerRows += viewer->FillSessionInfo(viewerRow, viewers_.Now());
  const TextPair words[] = {
      {"[sfimg]", std::to_string(ImageCount)},
      {"[uptime]", FormatDuration(static_cast<double>(seconds) / 86400.0, true)},
      {"[framerate]", Decimals(frameRate, 1, false)},
      {"[imgpm]", Decimals(std::round(60.0 * ImageCount / (1.0 + static_cast<double>(seconds)) * 100) / 100, 2, true)},
      {"[bandwidth]", FormatFileSize(static_cast<int64_t>(bandwidth_.Value())) + "/s"},
      {"[totalviewsessions]", std::to_string(viewers_.TotalCount())},
      {"[currentviewsessions]", std::to_string(viewers_.Count())},
      {"[viewsessioninfo]", viewerRows},
      {"[totalplaysessions]", std::to_string(TotalSessions)},
      {"[currentplaysessions]", std::to_string(playbackSessions)},
      {"[playbacksessioninfo]", playbackRows},
  };
  return ReplacePairs(page, words);
}

Bytes WebFrontEnd::PolledPicture(const HTTPRequest& request, const std::string& clientAddress) {
  viewers_.Update(clientAddress);
  const DIBSection* frame = services_.currentFrame ? services_.currentFrame() : nullptr;
  if (frame == nullptr || frame->IsEmpty()) {
    return BuildResponse(200, WebBinary(web_binary::kNoFeed).value_or(Bytes{}), "image/gif", request.URI(),
                         kNoCacheHeaders);
  }
  const PolledSize size = PolledPictureSize(request, frame->Width(), frame->Height());
  const int32_t quality = PolledPictureQuality(request);
  Bytes jpeg;
  if (size.resample) {
    const std::unique_ptr<DIBSection> resized = frame->Resample(size.width, size.height);
    if (!resized) RaiseError(err::kOutOfMemory);
    SaveJPGToBytes(*resized, jpeg, quality);
  } else {
    SaveJPGToBytes(*frame, jpeg, quality);
  }
  Bytes reply = BuildResponse(200, jpeg, "image/jpeg", request.URI(), kNoCacheHeaders);
  ++ImageCount;
  return reply;
}

}  // namespace vorlane
