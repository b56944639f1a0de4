// The single-picture endpoints of web playback: load, postreload, image, specframe, info and
// timeline, and the replies deferred while a day loads.
#include <algorithm>

#include "app/common/text_helpers.h"
#include "app/resources/web_items.h"
#include "app/web/number_parameter.h"
#include "app/web/playback/web_playback_sessions.h"
#include "app/web/web_front_end.h"
#include "imaging/dib_section.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "platform/text/text_compare.h"

namespace vorlane {

namespace {

// A missing built-in picture gives an empty body instead of an error.
Bytes BuiltInPicture(int16_t number) { return WebBinary(number).value_or(Bytes{}); }

Bytes GifReply(int16_t number, const std::string& uri) { return BuildResponse(200, BuiltInPicture(number), "image/gif", uri, ""); }

// Works in one pass, so the ampersands it writes are not escaped again. Apostrophes stay as they
// are, so the result suits element text and double-quoted attributes.
std::string HtmlText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// One character stands for one value, counted from '0': '3' gives 3. A text of any other length
// than the value array gives all zeros, and so does a character below '0'.
TimelineValues ValuesOf(const std::string& timeLine) {
  TimelineValues values{};
  if (timeLine.size() != values.size()) return values;
  for (size_t m = 0; m < values.size(); ++m) {
    const auto code = static_cast<unsigned char>(timeLine[m]);
    values[m] = static_cast<uint8_t>(code >= '0' ? code - '0' : 0);
  }
  return values;
}

}  // namespace

// Raises when the file cannot be read, decoded or encoded again, so a caller that must go on to
// other work has to catch ComError, as AnswerDeferred does.
Bytes WebPlaybackSessions::LoadFrameImage(const std::string& path, int32_t quality) {
  Bytes file;
  if (!ReadFileBytes(path, file)) RaiseError(err::kFileNotFound, "File not found: " + path);
  const bool gif = path.size() >= 4 && EqualsIgnoreCase(std::string_view(path).substr(path.size() - 4), ".gif");
  // These bytes go out as stored, without being decoded: quality 0 asks for that, and a GIF cannot
  // go through the JPEG steps below.
  if (quality == 0 || gif) return file;
  DIBSection image;
  Bytes encoded;
  if (!LoadJPGFromBytes(image, file) || image.IsEmpty()) RaiseError(err::kInvalidPicture, "Invalid picture: " + path);
  if (!SaveJPGToBytes(image, encoded, quality)) RaiseError(err::kInvalidPicture, "Cannot encode: " + path);
  return encoded;
}

// Only marks the session as wanting a load; no loading happens here. The date counts only when
// year, month and day are all present, and naming the day already shown starts nothing unless
// "force" is given.
void WebPlaybackSessions::RequestDayLoad(const HTTPRequest& request, PlaybackSession& session) {
  if (request.ParameterExists("year") && request.ParameterExists("month") && request.ParameterExists("day")) {
    // All three numbers are read before the session is touched, so a malformed one raises and
    // leaves the day and load state as they were.
    const int32_t day = RolledDayNumber(WholeNumberParameter(request.Parameter("year")),
                                        WholeNumberParameter(request.Parameter("month")),
                                        WholeNumberParameter(request.Parameter("day")));
    if (day != session.SessionDate) {
      session.SessionDate = day;
      session.LoadState = 1;
    }
  }
  if (request.ParameterExists("force")) session.LoadState = 1;
}

// Sends the still at the core's current position without moving it, so callers place the core
// first. With `native` the quality is 0 and the session's own setting is passed over.
Bytes WebPlaybackSessions::ServeCurrent(PlaybackSession& session, bool native) {
  const std::string name = session.control->GetOtherFrame(0);
  if (name.empty()) return GifReply(web_binary::kNoImages, "");
  const Bytes still = LoadFrameImage(session.control->HistoryDir() + name, native ? 0 : session.Quality);
  return BuildResponse(200, still, "image/jpeg", "", "");
}

// Picks the endpoint by path, ignoring case; a path that matches none of the tests is treated as
// the timeline. With `repeat` set, load.cgi asks for no new load and image.cgi does not move.
Bytes WebPlaybackSessions::Still(const HTTPRequest& request, const std::string& path, PlaybackSession& session,
                                 bool repeat, const std::string& clientAddress, int32_t socket, ReplyKind& kind) {
  // Puts the reply aside until AnswerDeferred sends it. `kind` tells the caller that the empty
  // bytes returned are no answer. Without a bridge it raises before anything is queued.
  const auto defer = [&](bool timeline, TimelineSize size) {
    IHTTPServer* bridge = server_ != nullptr ? server_->Bridge() : nullptr;
    if (bridge == nullptr) RaiseError(err::kInternal, "The web server is not running");
    bridge->DeferReply(socket);
    deferred_.push_back({session.ID, socket, timeline, size, request.URI(), Now()});
    kind = ReplyKind::Deferred;
    return Bytes{};
  };
  if (EqualsIgnoreCase(path, "/load.cgi")) {
    CountImage();
    session.AtEnd = false;
    session.AtStart = false;
    if (!repeat) RequestDayLoad(request, session);
    return GifReply(web_binary::kPleaseWait, request.URI());
  }
  if (EqualsIgnoreCase(path, "/postreload.cgi")) {
    CountImage();
    session.AtEnd = false;
    session.AtStart = false;
    // While a day loads there is no settled still to send, so the client is kept waiting instead
    // of getting a placeholder.
    if (session.LoadState != 0) return defer(false, {});
    return ServeCurrent(session, false);
  }
  if (EqualsIgnoreCase(path, "/image.cgi")) {
    CountImage();
    return ImageAction(request, session, repeat);
  }
  if (EqualsIgnoreCase(path, "/specframe.cgi")) {
    CountImage();
    session.AtEnd = false;
    session.AtStart = false;
    session.control->GoToMinute(WholeNumberOr(request.Parameter("timecode"), 0), 1);
    return ServeCurrent(session, false);
  }
  if (EqualsIgnoreCase(path, "/info.cgi")) return InfoPage(request, session);
  // "/timeline.cgi"
  const TimelineSize size = TimelineSizeParameters(request);
  const bool blank = request.ParameterExists("blank");
  // A blank timeline needs nothing from the day, so it is answered even during a load.
  if (!blank && session.LoadState != 0) return defer(true, size);
  return TimelineOf(&session, size, blank, clientAddress, socket, kind);
}

// Keeps the end marks and the core's position in step for both image.cgi and the stream. `count`
// must not be the lowest int32, whose negation overflows.
bool PlaybackSession::StepStill(bool next, int32_t count) {
  int32_t step = next ? count : -count;
  bool& towards = next ? AtEnd : AtStart;
  bool& away = next ? AtStart : AtEnd;
  // After running off the start, "next" goes to the first still and stops there, as `step` becomes
  // 0; moving one further would skip a still the client has not been shown.
  if (away) {
    control->SeekFrame(0, next ? 0 : 1);
    away = false;
    step = 0;
  }
  // A mark already set refuses the step even if a still exists there. The core is moved only after
  // this test, so a refused step adds no move of its own.
  if (control->GetOtherFrame(step).empty() || towards) {
    towards = true;
    return false;
  }
  control->GotoFrame(step);
  return true;
}

Bytes WebPlaybackSessions::ImageAction(const HTTPRequest& request, PlaybackSession& session, bool repeat) {
  // Taken before the load test, so a new quality sticks even when the reply is only the
  // please-wait picture.
  if (request.ParameterExists("quality")) session.Quality = QualityParameter(request.Parameter("quality"));
  if (session.LoadState != 0) return GifReply(web_binary::kPleaseWait, request.URI());
  PlaybackCore& control = *session.control;
  const std::string action = request.Parameter("action", "");
  // -2147483647..2147483647, so the backward step never overflows.
  const int32_t count = std::max(WholeNumberOr(request.Parameter("count", "1"), 0), -2147483647);
  if (EqualsIgnoreCase(action, "next") || EqualsIgnoreCase(action, "previous")) {
    // A repeat steps by 0 and so serves the still reached before. A count that is no number also
    // reads 0, while an absent one is 1.
    if (!session.StepStill(EqualsIgnoreCase(action, "next"), repeat ? 0 : count)) {
      return GifReply(web_binary::kNoImages, request.URI());
    }
    return ServeCurrent(session, false);
  }
  if (EqualsIgnoreCase(action, "first") || EqualsIgnoreCase(action, "last")) {
    session.AtEnd = false;
    session.AtStart = false;
    // The second argument picks the end to count from: 0 is the first still, 1 the last.
    if (!repeat) control.SeekFrame(0, EqualsIgnoreCase(action, "first") ? 0 : 1);
    return ServeCurrent(session, false);
  }
  // Only an absent "action" means the current still; one sent with an empty value falls through to
  // the no-images picture.
  if (action.empty() && !request.ParameterExists("action")) return ServeCurrent(session, false);
  if (EqualsIgnoreCase(action, "native")) return ServeCurrent(session, true);
  return GifReply(web_binary::kNoImages, request.URI());
}

Bytes WebPlaybackSessions::InfoPage(const HTTPRequest& request, PlaybackSession& session) {
  PlaybackCore& control = *session.control;
  const std::string name = control.GetOtherFrame(0);
  // A session past either end has no still on view, so it gets the placeholder even though the
  // core still has a name.
  if (name.empty() || session.AtStart || session.AtEnd) {
    return BuildResponse(200, WebText(web_text::kPlaceholderInformation).value_or(Bytes{}), "text/html",
                         request.URI(), "");
  }
  // Minutes since midnight: 545 is shown as "9:05", with the hour not padded.
  const int32_t minute = control.Time();
  const std::string minutes = std::to_string(minute % 60);
  const CalendarDate date = DateOfDayNumber(control.Date());
  const auto two = [](int32_t value) { return value < 10 ? "0" + std::to_string(value) : std::to_string(value); };
  // Only the location is escaped, since the other values consist of digits and fixed punctuation.
  const TextPair words[] = {
      {"[id]", std::to_string(session.ID)},
      {"[key]", std::to_string(session.Key)},
      {"[uniq]", UniqText(session.LastUniq)},
      {"[imagetime]", std::to_string(minute / 60) + ":" + two(minute % 60)},
      {"[imagedate]", std::to_string(date.year) + "-" + two(date.month) + "-" + two(date.day)},
      {"[imagelocation]", HtmlText(control.HistoryDir() + name)},
  };
  const std::string page(AsText(WebText(web_text::kImageInformation).value_or(Bytes{})));
  return BuildResponse(200, ToBytes(ReplacePairs(page, words)), "text/html", request.URI(), "");
}

// Draws at once in the calling thread. A null session or `blank` gives a timeline of zeros.
Bytes WebPlaybackSessions::Timeline(PlaybackSession* session, const TimelineSize& size, bool blank) {
  TimelineValues values{};
  if (session != nullptr && !blank) values = ValuesOf(session->control->TimeLine());
  return BuildResponse(200, RenderTimeline(size.width, size.height, values), "image/gif", "", "");
}

// Hands the drawing to the server's picture jobs, or draws directly when there is no server. The
// reply may then come later, which is reported through `kind`.
Bytes WebPlaybackSessions::TimelineOf(PlaybackSession* session, const TimelineSize& size, bool blank,
                                      const std::string& clientAddress, int32_t socket, ReplyKind& kind) {
  if (server_ == nullptr) return Timeline(session, size, blank);
  const bool empty = session == nullptr || blank;
  TimelineValues values{};
  if (!empty) values = ValuesOf(session->control->TimeLine());
  PictureJobs::Order order;
  // Empty timelines of one size are one picture; a session's own is never shared.
  if (empty) order.key = "timeline " + std::to_string(size.width) + "x" + std::to_string(size.height);
  order.clientAddress = clientAddress;
  order.pixels = int64_t{size.width} * size.height;
  // Captures copies of the size and values, so the drawing does not depend on the session still
  // being there or unchanged.
  order.make = [size, values] { return RenderTimeline(size.width, size.height, values); };
  return server_->Picture(std::move(order), {"", "image/gif", "", false}, socket, kind);
}

// Sorts the held replies first and answers afterwards. `deferred_` is replaced before any sending,
// so a reply that is due is taken out once, even if its answer fails.
void WebPlaybackSessions::AnswerDeferred() {
  if (deferred_.empty()) return;
  const auto now = Now();
  std::vector<DeferredReply> waiting;
  std::vector<DeferredReply> due;
  for (DeferredReply& reply : deferred_) {
    const PlaybackSession* session = Session(reply.slot);
    // A reply is due when its session has gone, its day has loaded or it has waited too long; in
    // the last case it gets whatever the core holds at that moment.
    const bool ready = session == nullptr || !session->InUse || session->LoadState == 0 ||
                       now - reply.began >= kLoadWaitLimit;
    (ready ? due : waiting).push_back(std::move(reply));
  }
  deferred_ = std::move(waiting);
  IHTTPServer* bridge = server_ != nullptr ? server_->Bridge() : nullptr;
  for (const DeferredReply& reply : due) {
    Bytes bytes;
    // Session() checks the slot before it is used as an index.
    PlaybackSession* session = Session(reply.slot) != nullptr ? &sessions_[static_cast<size_t>(reply.slot)] : nullptr;
    // Errors are caught for each reply, so one unreadable still gives its own client a 500 and the
    // others are still answered.
    try {
      if (session == nullptr || !session->InUse) {
        bytes = GifReply(web_binary::kInvalidSession, reply.uri);
      } else if (reply.timeline) {
        bytes = Timeline(session, reply.size, false);
      } else {
        bytes = ServeCurrent(*session, false);
      }
    } catch (const ComError& e) {
      LogFromClient("Failed requests", "Error " + std::to_string(e.number) + " (" + e.text + ") while processing " +
                                           LoggedURI(reply.uri) + " on " + std::to_string(reply.socket));
      bytes = ErrorResponse(500, "");
    }
    if (bridge == nullptr) continue;
    try {
      // The size is taken before the bytes are moved away, and it is counted only if the send does
      // not throw.
      const auto size = static_cast<int64_t>(bytes.size());
      bridge->SendByteData(reply.socket, std::move(bytes));
      server_->AddBandwidthChunk(size);
    } catch (const ComError&) {
      // The client has gone; its connection has nothing more to get.
    }
  }
}

}  // namespace vorlane
