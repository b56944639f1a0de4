/*
 * Gets one picture from an address in two steps, fetching bytes and decoding them. Grab compares
 * the address with the last one, so a stream reader lives only as long as the address stays the
 * same, while the HTTP client serves the object's whole life. Fetch picks the source by the
 * address's prefix and turns failures into an error text. The caller's picture is replaced only
 * after both steps succeed.
 */
#include "capture/network_grab.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "capture/frame_decoder.h"
#include "capture/resource_address.h"
#include "netcapture/image_cap.h"
#include "platform/files/files.h"
#include "platform/text/text_compare.h"

namespace vorlane {
namespace {

// The header block's status: true for "200"; otherwise the status line from its first space on.
bool StatusIsOk(const std::string& headers, std::string& status) {
  // For "HTTP/1.1 404 Not Found" the status becomes "404 Not Found" and its first word, "404", is
  // compared; a line without a space leaves the status empty and fails.
  const std::string line = headers.substr(0, headers.find_first_of("\r\n"));
  const size_t space = line.find(' ');
  status = space == std::string::npos ? std::string() : line.substr(space + 1);
  return status.substr(0, status.find(' ')) == "200";
}

// The address with a "user:password@" before its first "/" shown as "****@".
std::string WithoutCredentials(const std::string& address) {
  const size_t at = address.rfind('@', address.find('/'));
  return at == std::string::npos ? address : "****" + address.substr(at);
}

// Why an address read as a file gave nothing: most often it was meant as a camera's address.
std::string FileReadError(const std::string& url) {
  if (url.empty()) return "Error reading file: no address was given";
  if (!url.starts_with('/')) {
    return "Error reading file: \"" + WithoutCredentials(url) +
           "\" is no camera address (they start with http://, mjpg://, aviosys:// or elmo://) and no file";
  }
  std::error_code error;
  // The overload with an error code reports trouble through its argument instead of throwing.
  if (!std::filesystem::exists(url, error)) return "Error reading file: " + url + " does not exist";
  return "Error reading file: " + url + " cannot be read";
}

}  // namespace

AddressForm FormOf(const std::string& url) {
  if (StartsWithIgnoreCase(url, "http://")) return AddressForm::Http;
  if (StartsWithIgnoreCase(url, "mjpg://")) return AddressForm::MJpg;
  if (StartsWithIgnoreCase(url, "aviosys://")) return AddressForm::AMJpg;
  if (StartsWithIgnoreCase(url, "elmo://")) return AddressForm::Elmo;
  if (StartsWithIgnoreCase(url, "res://")) return AddressForm::Resource;
  // An address without a known prefix, such as "cam/a.jpg", counts as a file, so a mistyped camera
  // address ends up in FileReadError.
  return AddressForm::File;
}

NetworkGrab::NetworkGrab() : client_(std::make_unique<HTTPClient>()) { client_->UserAgent(kCaptureUserAgent); }

// Defined here because destroying reader_ needs the complete ImageCap, which the header only
// declares.
NetworkGrab::~NetworkGrab() { ReleaseReader(); }

// Also runs from the destructor, where an escaping exception would end the program, so a failing
// Disconnect is swallowed.
void NetworkGrab::ReleaseReader() {
  if (!reader_) return;
  try {
    reader_->Disconnect();
  } catch (const std::exception&) {
    // A reader that cannot stop cleanly still goes.
  }
  reader_.reset();
}

bool NetworkGrab::Grab(const std::string& url, int16_t flip, Picture& picture, std::string& errorText) {
  if (url != lastURL_) ReleaseReader();
  // Stored before the fetch, so a retry after a failure counts as the same address and does not
  // release the reader.
  lastURL_ = url;
  Bytes data;
  if (!Fetch(url, data, errorText)) return false;
  // A file of 0 bytes is an undecodable image; other sources without data just have no frame.
  if (data.empty() && FormOf(url) != AddressForm::File) return false;
  Picture decoded = DecodeFrame(data, flip);
  if (!decoded) {
    errorText = "Error decoding image";
    return false;
  }
  picture = std::move(decoded);
  return true;
}

bool NetworkGrab::Fetch(const std::string& url, Bytes& data, std::string& errorText) {
  const AddressForm form = FormOf(url);
  switch (form) {
    case AddressForm::Http:
      return FetchHttp(url, data, errorText);
    case AddressForm::MJpg:
    case AddressForm::AMJpg:
    case AddressForm::Elmo:
      return FetchStream(url, form, data, errorText);
    case AddressForm::Resource:
      try {
        const ResourceAddress address = SplitResourceAddress(url);
        // A missing resource arrives as empty data, not as an exception, so it counts as fetched
        // and Grab then returns false without setting a text.
        data = LoadResourceBytes(address.module, address.type, address.number);
        return true;
      } catch (const std::exception&) {
        errorText = "Error reading resource";
        return false;
      }
    case AddressForm::File:
      if (ReadFileBytes(url, data)) return true;
      errorText = FileReadError(url);
      return false;
  }
  return false;
}

bool NetworkGrab::FetchHttp(const std::string& url, Bytes& data, std::string& errorText) {
  std::string headers;
  try {
    data = client_->GetResource(url, "", "");
    headers = client_->GetHeader("");
  } catch (const std::exception&) {
    // GetHeader can fail after data was filled; empty headers mark either failure for the check
    // below, which also clears the data.
    headers.clear();
  }
  if (headers.empty()) {
    data.clear();
    errorText = "Error requesting resource: Connection failed";
    return false;
  }
  std::string status;
  if (!StatusIsOk(headers, status)) {
    data.clear();
    errorText = "Error requesting resource: " + status;
    return false;
  }
  return true;
}

}  // namespace vorlane
