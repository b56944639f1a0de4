/*
 * Fills the bracketed words of a page by successive text replacement. Fill puts in the request's
 * values, lets the engine's macros run, then adds the picture size, and hands the statistics page
 * on to FillStatistics. The order matters, since each step works on the text the earlier ones
 * produced. The counters are references into the web server, so each fill shows their values at
 * that moment.
 */
#include "app/web/page_filler.h"

#include <charconv>
#include <cmath>

#include "app/common/text_helpers.h"
#include "app/engine/view/bandwidth.h"
#include "app/resources/web_items.h"
#include "app/web/number_parameter.h"
#include "app/web/viewers.h"
#include "platform/files/files.h"
#include "platform/text/text_compare.h"
#include "imaging/dib_section.h"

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
  // Needs the point: without this test "100" would lose its zeros and become "1". "50.00" is cut
  // to "50." and then to "50".
  if (trim && result.find('.') != std::string::npos) {
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.') result.pop_back();
  }
  return result;
}

// A text that is not found gives an empty string, so the page is still filled.
std::string TextOf(int16_t number) {
  const std::optional<Bytes> bytes = WebText(number);
  return bytes ? std::string(AsText(*bytes)) : std::string();
}

}  // namespace

// Request values pass through WholeNumberOr and enter the page as numbers; one that can't be read
// becomes 0 or -1.
std::string PageFiller::Fill(std::string page, const HTTPRequest& request, const DIBSection* frame) {
  const TextPair requestWords[] = {
      {"[disablejava]", std::to_string(WholeNumberOr(request.Parameter("disablejava"), 0))},
      {"[ptzenabled]", services_.settings->PTZEnabled ? "1" : "0"},
      {"[viewmode]", std::to_string(WholeNumberOr(request.Parameter("mode"), -1))},
      {"[quality]", std::to_string(WholeNumberOr(request.Parameter("quality"), -1))},
      {"[durationlimit]", "0"},
      // Credentials never go into a page.
      {"[authstring]", ""},
  };
  page = ReplacePairs(page, requestWords);
  // Runs before the sizes and statistics are put in, so a [width] in macro output is still
  // replaced, while the session rows added later are not read as macros.
  if (services_.parseMacros) page = services_.parseMacros(page);
  const bool image = frame != nullptr;
  const TextPair sizeWords[] = {
      {"[width]", std::to_string(image ? frame->Width() : kNoImageWidth)},
      {"[height]", std::to_string(image ? frame->Height() : kNoImageHeight)},
  };
  page = ReplacePairs(page, sizeWords);
  if (EqualsIgnoreCase(request.Resource(), "/statistics.htm")) page = FillStatistics(std::move(page));
  return page;
}

std::string PageFiller::FillStatistics(std::string page) {
  // Measured on the monotonic clock, so setting the system time does not change the uptime or the
  // rates.
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(services_.clock->Monotonic() - counters_.started).count();
  const float frameRate = services_.frameRate ? services_.frameRate() : 0.0F;
  std::string playbackRows;
  int32_t playbackSessions = 0;
  if (parts_.playback != nullptr) {
    playbackSessions = parts_.playback->SessionCount();
    const std::string row = TextOf(web_text::kPlaybackRow);
    // Session numbers start at 1 and may have gaps, hence the highest number rather than the count
    // as the bound.
    for (int32_t number = 1; number <= parts_.playback->HighestSessionNumber(); ++number) {
      playbackRows += parts_.playback->FillSessionInfo(number, row);
    }
  }
  std::string viewerRows;
  const std::string viewerRow = TextOf(web_text::kViewerRow);
  for (const Viewer* viewer : counters_.viewers.Sessions()) viewerRows += viewer->FillSessionInfo(viewerRow, counters_.viewers.Now());
  const TextPair words[] = {
      {"[sfimg]", std::to_string(counters_.images)},
      {"[uptime]", FormatDuration(static_cast<double>(seconds) / 86400.0, true)},
      {"[framerate]", Decimals(frameRate, 1, false)},
      {"[imgpm]", Decimals(std::round(60.0 * counters_.images / (1.0 + static_cast<double>(seconds)) * 100) / 100, 2, true)},
      {"[bandwidth]", FormatFileSize(static_cast<int64_t>(counters_.bandwidth.Value())) + "/s"},
      {"[totalviewsessions]", std::to_string(counters_.viewers.TotalCount())},
      {"[currentviewsessions]", std::to_string(counters_.viewers.Count())},
      {"[viewsessioninfo]", viewerRows},
      {"[totalplaysessions]", std::to_string(counters_.playSessions)},
      {"[currentplaysessions]", std::to_string(playbackSessions)},
      {"[playbacksessioninfo]", playbackRows},
  };
  return ReplacePairs(page, words);
}

}  // namespace vorlane
