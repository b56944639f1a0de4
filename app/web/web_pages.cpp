// The built-in items the web server serves and the polled picture.
#include "app/resources/web_items.h"
#include "app/web/polled_picture.h"
#include "app/web/web_front_end.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/core/errors.h"

namespace vorlane {

Bytes WebFrontEnd::Serve(const HTTPRequest& request, const BuiltinResource& item) {
  std::optional<Bytes> bytes = item.kind == ResourceKind::Picture ? WebBinary(item.number) : WebText(item.number);
  if (!bytes) return NotFound(request);
  // Only pages have their words filled in; pictures and other texts go out just as they are
  // stored.
  if (item.kind == ResourceKind::Page) bytes = ToBytes(pages_.Fill(std::string(AsText(*bytes)), request, Frame()));
  return BuildResponse(200, *bytes, ContentType(item.kind), request.URI(), "");
}

std::shared_ptr<const DIBSection> WebFrontEnd::FrameSnapshot(const DIBSection& frame) {
  if (!frameSnapshot_ || frameSnapshot_->Width() != frame.Width() || frameSnapshot_->Height() != frame.Height()) {
    auto copy = std::make_shared<DIBSection>();
    if (!copy->CreateForOverwrite(frame.Width(), frame.Height())) RaiseError(err::kOutOfMemory);
    copy->LoadPictureBlt(frame);
    // Stored only once it is complete. Orders that hold an earlier copy share its ownership, so
    // replacing it here does not pull the pixels from under a worker.
    frameSnapshot_ = std::move(copy);
  }
  return frameSnapshot_;
}

Bytes WebFrontEnd::PolledPicture(const HTTPRequest& request, const std::string& clientAddress, int32_t socket,
                                 ReplyKind& kind) {
  // Comes before the test for a frame, so a client that polls while there is no feed still counts
  // as a viewer.
  viewers_.Update(clientAddress);
  const DIBSection* frame = Frame();
  if (frame == nullptr) {
    return BuildResponse(200, WebBinary(web_binary::kNoFeed).value_or(Bytes{}), "image/gif", request.URI(),
                         kNoCacheHeaders);
  }
  const PolledSize size = PolledPictureSize(request, frame->Width(), frame->Height());
  const int32_t quality = PolledPictureQuality(request);
  if (!size.resample) {
    const StreamPiece jpeg = frameJpeg_->Shared(*frame, quality);  // the frame's one encoding at this quality
    if (!jpeg) RaiseError(err::kOutOfMemory);
    Bytes reply = BuildResponse(200, *jpeg, "image/jpeg", request.URI(), kNoCacheHeaders);
    ++ImageCount;
    return reply;
  }
  PictureJobs::Order order;
  // A 640 by 360 picture at quality 75 gets the key "jpeg 640x360 75", whichever client asks; the
  // client's address travels separately in the order.
  order.key = "jpeg " + std::to_string(size.width) + "x" + std::to_string(size.height) + " " + std::to_string(quality);
  order.clientAddress = clientAddress;
  // One factor is widened before multiplying: 50000 by 50000 is 2500000000, more than 32 bits with
  // a sign can hold.
  order.pixels = int64_t{size.width} * size.height;
  // A small picture is made at once from the frame itself; a large one by a worker from a copy.
  std::shared_ptr<const DIBSection> source;
  if (order.pixels > PictureJobs::kInlinePixels) source = FrameSnapshot(*frame);
  // The plain frame pointer is good only while this request is being answered. An order that a
  // worker runs later must therefore have source set, and then leaves frame untouched.
  order.make = [source, frame, size, quality] {
    const std::unique_ptr<DIBSection> resized = (source ? *source : *frame).Resample(size.width, size.height);
    if (!resized) RaiseError(err::kOutOfMemory);
    Bytes jpeg;
    if (!SaveJPGToBytes(*resized, jpeg, quality)) RaiseError(err::kOutOfMemory);
    return jpeg;
  };
  return Picture(std::move(order), {request.URI(), "image/jpeg", std::string(kNoCacheHeaders), true}, socket, kind);
}

Bytes WebFrontEnd::Picture(PictureJobs::Order order, const PictureReply& reply, int32_t socket, ReplyKind& kind) {
  // Builds the reply for both paths, at once or later. It keeps its own copy of the reply details,
  // because the caller's are gone by the time a worker finishes.
  const auto answer = [this, reply](const PictureJobs::Made& made) {
    if (!made) return ErrorResponse(500, "");
    if (reply.countsAsImage) ++ImageCount;
    return BuildResponse(200, *made, reply.contentType, reply.uri, reply.extraHeaders);
  };
  const auto done = [this, socket, answer](const PictureJobs::Made& made) {
    // The server may have been stopped while the picture was being made; then there is no
    // connection to send to.
    if (!bridge_) return;
    if (!made) LogFromClient("Failed requests", "The picture asked on socket " + std::to_string(socket) + " could not be made");
    Bytes bytes = answer(made);
    const auto size = static_cast<int32_t>(bytes.size());
    try {
      bridge_->SendByteData(socket, std::move(bytes));
      bandwidth_.NewChunk(size);
    } catch (const ComError&) {
      // The client has gone; the picture stays kept for the others.
    }
  };
  PictureJobs::Made ready;
  switch (pictures_.Ask(std::move(order), done, ready)) {
    case PictureJobs::Outcome::Ready:
      // A picture that could not be made is null here and comes out as a 500.
      return answer(ready);
    case PictureJobs::Outcome::Busy:
      return BusyReply(reply.uri, socket, kind);
    case PictureJobs::Outcome::Waiting:
      break;
  }
  // Both steps belong together: the bridge is told to leave the connection waiting, and kind tells
  // OnRequest to send nothing now. The empty bytes returned are not a reply.
  if (bridge_) bridge_->DeferReply(socket);
  kind = ReplyKind::Deferred;
  return {};
}

Bytes WebFrontEnd::BusyReply(const std::string& uri, int32_t socket, ReplyKind& kind) {
  // When the reply cannot be held, for want of a timer or a bridge or because 64 already wait, the
  // 503 goes out at once.
  if (!busyTimer_ || !bridge_ || heldBusy_.size() >= kMaxHeldBusyReplies) {
    return BuildResponse(503, {}, "", uri, "Retry-After: 1\r\n");
  }
  bridge_->DeferReply(socket);
  // The delay is the same for each entry, so appending keeps the queue ordered by due time, and
  // SendDueBusyReplies may stop at the first one not yet due.
  heldBusy_.push_back({socket, services_.clock->Monotonic() + kBusyReplyDelay, uri});
  // The timer runs only while replies wait; the first one held starts it.
  if (!busyTimer_->Enabled()) busyTimer_->SetEnabled(true);
  kind = ReplyKind::Deferred;
  return {};
}

void WebFrontEnd::SendDueBusyReplies() {
  const auto now = services_.clock->Monotonic();
  while (!heldBusy_.empty() && heldBusy_.front().due <= now) {
    const HeldBusyReply held = std::move(heldBusy_.front());
    // Taken out before the send, so a reply whose send fails is not tried again.
    heldBusy_.pop_front();
    if (!bridge_) continue;
    Bytes reply = BuildResponse(503, {}, "", held.uri, "Retry-After: 1\r\n");
    const auto size = static_cast<int32_t>(reply.size());
    try {
      bridge_->SendByteData(held.socket, std::move(reply));
      bandwidth_.NewChunk(size);
    } catch (const ComError&) {
      // The client has gone.
    }
  }
  // Stops the ticks once the queue is empty; BusyReply starts them again.
  if (heldBusy_.empty() && busyTimer_) busyTimer_->SetEnabled(false);
}

}  // namespace vorlane
