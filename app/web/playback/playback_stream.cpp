// The playback stream of a session and the actions that steer it.
#include "app/resources/web_items.h"
#include "app/web/mjpeg_parts.h"
#include "app/web/number_parameter.h"
#include "app/web/playback/web_playback_sessions.h"
#include "app/web/web_front_end.h"
#include "platform/core/errors.h"
#include "platform/text/text_compare.h"

namespace vorlane {

namespace {

struct Speed {
  int32_t interval;
  int16_t skip;
};
// Indexed by the "speed" parameter, 0 to 4. The interval is in milliseconds and `skip` is the
// number of stills passed over: speed 0 moves 2 stills per 100 ms, speed 1 moves 1.
constexpr Speed kSpeeds[] = {{100, 1}, {100, 0}, {300, 0}, {900, 0}, {1500, 0}};

// hhnnss of a relative name "yymmdd/yymmddhhnnss?.jpg".
std::string FrameTime(const std::string& name) { return name.size() >= 19 ? name.substr(13, 6) : "000000"; }

}  // namespace

// Returns only the head; the parts follow from SendImage. `SendNow` makes its next call send the
// current still, or a "Loading" part, without waiting for an interval.
Bytes WebPlaybackSessions::StartStream(PlaybackSession& session, int32_t socket, ReplyKind& kind) {
  session.StreamSocket = socket;
  session.SendNow = true;
  kind = ReplyKind::Stream;
  return StreamHead();
}

// Changes the session and answers with a single pixel; what the action leads to is seen in the
// stream, at the next SendImage. An unknown action changes nothing but the release key.
Bytes WebPlaybackSessions::Action(const HTTPRequest& request, PlaybackSession& session) {
  PlaybackCore& control = *session.control;
  const std::string action = request.Parameter("action");
  // Everything that can fail is read before anything changes.
  const int32_t frameIndex = WholeNumberParameter(request, "FrameIndex", 0);
  if (EqualsIgnoreCase(action, "load")) {
    RequestDayLoad(request, session);
  } else if (EqualsIgnoreCase(action, "next") || EqualsIgnoreCase(action, "previous")) {
    // The result can be ignored: a refused step leaves an end mark, which SendImage turns into an
    // "AtEnd" part.
    session.StepStill(EqualsIgnoreCase(action, "next"), 1);
    session.SendNow = true;
  } else if (EqualsIgnoreCase(action, "first") || EqualsIgnoreCase(action, "last")) {
    session.AtEnd = false;
    session.AtStart = false;
    control.SeekFrame(0, EqualsIgnoreCase(action, "first") ? 0 : 1);
    session.SendNow = true;
  } else if (EqualsIgnoreCase(action, "stop")) {
    session.PlayState = 0;
    // With no part time set, the next idle SendImage may send an "Empty" part at once.
    session.LastPartTime.reset();
    control.SeekFrame(frameIndex, 0);
  } else if (EqualsIgnoreCase(action, "play")) {
    // `SendNow` is left alone, so play begins with the next still once the interval since the last
    // send has passed.
    session.PlayState = 1;
  } else if (EqualsIgnoreCase(action, "bplay")) {
    session.PlayState = 2;
  } else if (EqualsIgnoreCase(action, "specframe")) {
    session.AtEnd = false;
    session.AtStart = false;
    control.GoToMinute(WholeNumberOr(request.Parameter("timecode"), 0), 1);
    session.SendNow = true;
  } else if (EqualsIgnoreCase(action, "quality")) {
    session.Quality = QualityParameter(request.Parameter("quality"));
    // Returns to the still the request names, so that it is sent again in the new quality.
    control.SeekFrame(frameIndex, 0);
    session.SendNow = true;
  } else if (EqualsIgnoreCase(action, "speed")) {
    const int32_t speed = WholeNumberOr(request.Parameter("speed"), 0);
    // Guards the table index below, and raises before the session is changed.
    if (speed < 0 || speed > 4) RaiseError(err::kInvalidCall);
    session.FrameInterval = kSpeeds[speed].interval;
    session.FrameSkip = kSpeeds[speed].skip;
    control.SeekFrame(frameIndex, 0);
    session.SendNow = true;
  }
  // Set for every action that did not raise, so later parts carry the key of the latest one in
  // "Frame-Control".
  session.ReleaseKey = ReleaseKeyParameter(request);
  return BuildResponse(200, WebBinary(web_binary::kWhitePixel).value_or(Bytes{}), "image/gif", request.URI(), "");
}

// Without a bridge the stream is given up by clearing its socket, which makes later SendImage
// calls return early.
void WebPlaybackSessions::SendPart(PlaybackSession& session, const std::string& frameType, const Bytes& data,
                                   const std::string& name) {
  IHTTPServer* bridge = server_ != nullptr ? server_->Bridge() : nullptr;
  if (bridge == nullptr) {
    session.StreamSocket = 0;
    return;
  }
  std::string contentType = "image/gif";
  if (frameType == "Image") contentType = "Image/Jpeg";
  if (frameType == "AtEnd") contentType = "Image/gif";
  // The length covers the picture alone, not these headers or the trailer after it.
  std::string header = "Content-Type: " + contentType + "\r\nContent-Length: " + std::to_string(data.size()) +
                       "\r\nFrame-Type: " + frameType + "\r\n";
  if (frameType == "Image") {
    // The index is the core's position at this moment, so the core must be moved before the part
    // is sent.
    header += "Frame-Time: " + FrameTime(name) + "\r\nFrame-Index: " + std::to_string(session.control->FrameIndex()) +
              "\r\n";
  }
  header += "Frame-Control: " + session.ReleaseKey + "\r\n\r\n";
  StreamBlock block;
  block.push_back(std::make_shared<const Bytes>(ToBytes(header)));
  block.push_back(std::make_shared<const Bytes>(data));
  block.push_back(StreamPartTrailer());
  bridge->SendStreamData(session.StreamSocket, std::move(block));
  if (server_ != nullptr) server_->AddBandwidthChunk(static_cast<int64_t>(header.size() + data.size()));
}

// Sends at most one part per call, by priority: loading, an immediate send, play, then keep-alive.
// The slot is used as an index unchecked, so it must be valid.
void WebPlaybackSessions::SendImage(int32_t slot) {
  PlaybackSession& session = sessions_[static_cast<size_t>(slot)];
  if (session.StreamSocket == 0) return;
  IHTTPServer* bridge = server_ != nullptr ? server_->Bridge() : nullptr;
  if (bridge == nullptr) {
    session.StreamSocket = 0;
    return;
  }
  PlaybackCore& control = *session.control;
  const auto now = Now();
  // The still at the offset as an "Image" part, or, when it cannot be read, an "AtEnd" part that
  // stops play; each failing still is logged once per session.
  const auto sendStill = [&](const std::string& name) {
    Bytes still;
    try {
      still = LoadFrameImage(control.HistoryDir() + name, session.Quality);
    } catch (const ComError& e) {
      if (session.failedStills.insert(name).second) {
        Log("Web playback session " + std::to_string(slot) + ": the still " + name + " cannot be shown (" + e.text +
            ")");
      }
      session.PlayState = 0;
      SendPart(session, "AtEnd", WebBinary(web_binary::kNoImages).value_or(Bytes{}), "");
      return;
    }
    SendPart(session, "Image", still, name);
  };
  if (session.LoadState != 0) {
    // Stays set through the load, so the first call after it sends the new day's still even when
    // play is stopped.
    session.SendNow = true;
    SendPart(session, "Loading", WebBinary(web_binary::kPleaseWait).value_or(Bytes{}), "");
    return;
  }
  if (session.SendNow) {
    const std::string name = control.GetOtherFrame(0);
    if (name.empty()) {
      // With no still at all, both directions are at their end.
      session.AtStart = true;
      session.AtEnd = true;
    }
    if (name.empty() || session.AtStart || session.AtEnd) {
      session.PlayState = 0;
      SendPart(session, "AtEnd", WebBinary(web_binary::kNoImages).value_or(Bytes{}), "");
    } else {
      sendStill(name);
    }
    session.LastPartTime = now;
    session.SendNow = false;
    session.LastAccess = now;
    session.LastSendTick = now;
    return;
  }
  if (session.PlayState != 0) {
    // The comparison is strict: at 300 ms, a call exactly 300 ms after the last send does nothing.
    if (!(session.LastSendTick + std::chrono::milliseconds(session.FrameInterval) < now)) return;
    // Earlier data is still unsent, so this still waits. The send tick is not touched, so the next
    // call tries again and a slow client gets no growing backlog.
    if (bridge->BufferEmpty(session.StreamSocket) == 0) return;
    const bool forwards = session.PlayState == 1;
    // Backwards with a skip of 1 gives -2.
    const int32_t step = (forwards ? 1 : -1) * (session.FrameSkip + 1);
    const std::string name = control.GetOtherFrame(step);
    if (name.empty()) (forwards ? session.AtEnd : session.AtStart) = true;
    // An end mark stops play even if a still exists at that offset.
    if (name.empty() || (forwards ? session.AtEnd : session.AtStart)) {
      session.PlayState = 0;
      session.LastPartTime.reset();
      SendPart(session, "AtEnd", WebBinary(web_binary::kNoImages).value_or(Bytes{}), "");
    } else {
      session.AtEnd = false;
      session.AtStart = false;
      // Moved before sending, so "Frame-Index" matches the still in the part.
      control.GotoFrame(step);
      sendStill(name);
    }
    session.LastAccess = now;
    session.LastSendTick = now;
    return;
  }
  // Keeps an idle stream alive. `LastAccess` is not renewed here, so these parts do not count as
  // use of the session.
  if ((!session.LastPartTime || *session.LastPartTime + kKeepAliveInterval <= now) &&
      bridge->BufferEmpty(session.StreamSocket) != 0) {
    SendPart(session, "Empty", WebBinary(web_binary::kWhitePixel).value_or(Bytes{}), "");
    session.LastPartTime = now;
  }
}

}  // namespace vorlane
