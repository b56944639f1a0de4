// The live push stream: its start, its parameters and the part sent to every stream on each
// monitored tick.
#include <limits>

#include "app/web/mjpeg_parts.h"
#include "app/web/number_parameter.h"
#include "app/web/web_front_end.h"
#include "platform/core/errors.h"

namespace vorlane {

namespace {

// Starting a stream and changing it both loop over this list, so a name added here is handled by
// both.
constexpr const char* kStreamParameterNames[] = {"quality", "width", "height"};

std::string StreamFailure(int32_t socket, const ComError& error) {
  return "Live stream on socket " + std::to_string(socket) + " ended: error " + std::to_string(error.number) + " (" +
         error.text + ")";
}

}  // namespace

// `kind` is set only once the stream is registered; on a 503 the caller's value stands.
Bytes WebFrontEnd::StartStream(const HTTPRequest& request, const std::string& clientAddress, int32_t socket,
                               ReplyKind& kind) {
  // Gone streams are cleared out only when the limit is reached, then the count is read again: a
  // viewer who left frees a place for this one.
  if (viewers_.StreamCount() >= kMaxStreamSessions) EndGoneStreams();
  if (viewers_.StreamCount() >= kMaxStreamSessions) return ErrorResponse(503, request.URI());
  PropertySet& parameters = viewers_.AddStream(clientAddress, socket).StreamParameters();
  for (const char* name : kStreamParameterNames) {
    // A missing parameter is stored as "0", so all three names are present from the start.
    parameters.WriteProperty(name, PropertyValue::String(request.ParameterExists(name) ? request.Parameter(name) : "0"));
  }
  kind = ReplyKind::Stream;
  return StreamHead();
}

// Changes a running stream found by the socket number in ID. The reply is the same empty 200 when
// ID is absent or no stream has that number.
Bytes WebFrontEnd::SetStreamParameters(const HTTPRequest& request) {
  if (request.ParameterExists("ID")) {
    constexpr auto kMin = std::numeric_limits<int32_t>::min();
    constexpr auto kMax = std::numeric_limits<int32_t>::max();
    const int32_t socket = RoundedInRange(DecimalParameter(request.Parameter("ID")), kMin, kMax);
    if (Viewer* viewer = viewers_.StreamViewer(socket)) {
      // A copy, taken before the clearing below, which would otherwise lose the old values. With
      // width "320" stored and a request giving only quality=50, quality becomes "50" and width
      // stays "320".
      const PropertySet kept = viewer->StreamParameters();
      viewer->ClearStreamParameters();
      PropertySet& parameters = viewer->StreamParameters();
      for (const char* name : kStreamParameterNames) {
        const std::string value = request.ParameterExists(name) ? request.Parameter(name) : kept.ReadString(name, "0");
        parameters.WriteProperty(name, PropertyValue::String(value));
      }
    }
  }
  return BuildResponse(200, {}, "text/plain", request.URI(), kNoCacheHeaders);
}

void WebFrontEnd::EndGoneStreams() {
  if (!bridge_) return;
  // Connections only end through the socket server, which counts them: while the count stands
  // still, every stream is still running.
  const int64_t ended = bridge_->EndedConnections();
  // With 7 stored and 7 reported no socket is asked. A negative count never takes this way out, so
  // then each stream is checked.
  if (ended >= 0 && ended == checkedEndedConnections_) return;
  for (Viewer* viewer : viewers_.Sessions()) {
    if (!viewer->Stream()) continue;
    const int32_t socket = viewer->StreamID;
    // Stays true when the status call raises, so a stream whose socket cannot be asked is ended
    // too.
    bool gone = true;
    try {
      gone = bridge_->SocketStatus(socket) == 0;
    } catch (const ComError& e) {
      LogFromClient("Stream failures", StreamFailure(socket, e));
    }
    if (gone) viewers_.EndStream(socket);
  }
  checkedEndedConnections_ = ended;
}

// Keeps pointers to the frame and its JPEG, not copies: both must outlive their use through these
// members, until the next call replaces them. They are set before the bridge check, so they are
// current without a bridge too.
void WebFrontEnd::SendMJPEGData(const DIBSection& frame, FrameJpeg& jpeg) {
  frame_ = &frame;
  frameJpeg_ = &jpeg;
  // A new frame: pictures made of the last one are dropped.
  pictures_.NewFrame();
  frameSnapshot_.reset();
  if (!bridge_) return;
  EndGoneStreams();
  // Checked after EndGoneStreams, so ticks without a picture still clear out ended streams.
  if (frame.IsEmpty()) return;
  TickPictures pictures(frame, jpeg);
  for (Viewer* viewer : viewers_.Sessions()) {
    if (viewer->Stream()) SendStreamPart(*viewer, pictures, frame);
  }
}

void WebFrontEnd::SendStreamPart(Viewer& viewer, TickPictures& pictures, const DIBSection& frame) {
  const StreamPiece& jpeg = pictures.Jpeg(viewer.ParsedStreamSettings());
  const int32_t socket = viewer.StreamID;
  StreamBlock block{std::make_shared<const Bytes>(StreamPartHeader(jpeg->size(), socket, frame.Width(), frame.Height())),
                    jpeg, StreamPartTrailer()};
  // Summed before the block is moved into the send call, after which its pieces can't be relied
  // on.
  size_t size = 0;
  for (const StreamPiece& piece : block) size += piece->size();
  try {
    bridge_->SendStreamData(socket, std::move(block));
  } catch (const ComError& e) {
    LogFromClient("Stream failures", StreamFailure(socket, e));
    viewers_.EndStream(socket);
    // A failed part counts neither as an image nor as bandwidth, and the viewer is not touched
    // after its stream has ended.
    return;
  }
  viewer.LastAccessed = viewers_.Now();
  ++ImageCount;
  bandwidth_.NewChunk(static_cast<int32_t>(size));
}

}  // namespace vorlane
