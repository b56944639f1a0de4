// One frame of a network address: fetched by the form of the address (HTTP image, camera stream,
// program resource or file) and decoded. Keeps the stream reader of the current address and the
// HTTP client between grabs. Paints nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "httpclient/http_client.h"
#include "capture/picture_helpers.h"

namespace vorlane {

namespace netcapture {
class ImageCap;
}

inline constexpr const char* kCaptureUserAgent = "Vorlane HTTP Client";

enum class AddressForm { Http, MJpg, AMJpg, Elmo, Resource, File };

// The form of an address by its prefix, compared ignoring case.
AddressForm FormOf(const std::string& url);

class NetworkGrab {
 public:
  // Raises 5 when the HTTP session cannot be opened.
  NetworkGrab();
  ~NetworkGrab();
  NetworkGrab(const NetworkGrab&) = delete;
  NetworkGrab& operator=(const NetworkGrab&) = delete;

  // Fetches and decodes one frame of url. True with the picture set; false with errorText set
  // (empty when the source only had no data). A new address first releases the old reader.
  bool Grab(const std::string& url, int16_t flip, Picture& picture, std::string& errorText);

  bool HasReader() const { return reader_ != nullptr; }
  // Disconnects and releases the stream reader, if any.
  void ReleaseReader();

  HTTPClient& Client() { return *client_; }

 private:
  // The fetch step: true with the data, or false with the step's error text.
  bool Fetch(const std::string& url, Bytes& data, std::string& errorText);
  bool FetchHttp(const std::string& url, Bytes& data, std::string& errorText);
  bool FetchStream(const std::string& url, AddressForm form, Bytes& data, std::string& errorText);

  std::unique_ptr<HTTPClient> client_;
  std::unique_ptr<netcapture::ImageCap> reader_;
  std::string lastURL_;
};

}  // namespace vorlane
