// The built-in items the web server serves and the polled picture.
#include "app/resources/web_items.h"
#include "app/web/polled_picture.h"
#include "app/web/web_front_end.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/errors.h"

namespace vorlane {

Bytes WebFrontEnd::Serve(const HTTPRequest& request, const BuiltinResource& item) {
  std::optional<Bytes> bytes = item.kind == ResourceKind::Picture ? WebBinary(item.number) : WebText(item.number);
  if (!bytes) return NotFound(request);
  if (item.kind == ResourceKind::Page) bytes = ToBytes(pages_.Fill(std::string(AsText(*bytes)), request));
  return BuildResponse(200, *bytes, ContentType(item.kind), request.URI(), "");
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
  StreamPiece jpeg;
  if (!size.resample && services_.currentFrameJpeg) {
    jpeg = services_.currentFrameJpeg(quality);  // the frame's one encoding at this quality
    if (!jpeg) RaiseError(err::kOutOfMemory);
  } else {
    std::unique_ptr<DIBSection> resized;
    if (size.resample) {
      resized = frame->Resample(size.width, size.height);
      if (!resized) RaiseError(err::kOutOfMemory);
    }
    auto bytes = std::make_shared<Bytes>();
    SaveJPGToBytes(resized ? *resized : *frame, *bytes, quality);
    jpeg = std::move(bytes);
  }
  Bytes reply = BuildResponse(200, *jpeg, "image/jpeg", request.URI(), kNoCacheHeaders);
  ++ImageCount;
  return reply;
}

}  // namespace vorlane
