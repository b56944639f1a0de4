// Jpg: one JPEG image per request. connect prepares the request; every JpgData sends it again
// and returns the body. Calls run on the caller's thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "httpclient/http_transfer.h"
#include "imaging/dib_section.h"
#include "netcapture/image_cap.h"
#include "netcapture/reader_options.h"

namespace vorlane::netcapture {

class Jpg final : public ImageCap {
 public:
  static constexpr const char* kUserAgent = "Quentor Image Capture object";
  // Largest body JpgData returns; a longer one fails the fetch.
  static constexpr size_t kMaxBody = 32 * 1024 * 1024;

  explicit Jpg(HttpReaderOptions options = {});

  // False when the option data hold no "URL"; 14102 when it cannot be used.
  bool connect(const Bytes& OptionData) override;
  bool Connected() override { return false; }
  // Fetches a new image; 14104 when the request fails, was never prepared or was dropped.
  Bytes JpgData() override;
  void Disconnect() override;
  void SetEvents(ImageCapEvents* events) override { events_ = events; }

  // Fetches and decodes an image (26001 passes through), keeps the picture and raises
  // PictureReady.
  void Callback();
  // The picture decoded by the last Callback, if any.
  const DIBSection* Picture() const { return picture_.get(); }

 private:
  HttpTransfer transfer_;
  std::optional<std::string> address_;
  std::atomic<ImageCapEvents*> events_{nullptr};
  std::unique_ptr<DIBSection> picture_;
};

}  // namespace vorlane::netcapture
