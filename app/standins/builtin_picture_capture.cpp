/*
 * Serves one still picture as a capture source. Connect does all the work: it turns the URL
 * parameter into a resource path, reads the file and decodes the JPEG into picture_. GetFrame
 * fetches nothing new and only tells whether that picture is there.
 */
#include "app/standins/builtin_picture_capture.h"

#include <QFile>

#include <span>

#include "app/standins/picture_address.h"
#include "capture/parameters.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/errors.h"

namespace vorlane {

bool BuiltInPictureCapture::Connect(const std::string& driver, const std::string& parameters) {
  // A failed attempt therefore ends disconnected with empty parameters, even when an earlier one
  // had succeeded.
  Disconnect();
  if (driver != "Error") {
    lastError_ = "No capture source \"" + driver + "\" is available";
    return false;
  }
  std::string url = GetParameter(parameters, "URL");
  std::optional<ResourceAddress> address = ParseResourceAddress(url);
  if (!address) {
    lastError_ = "Error reading resource " + url;
    return false;
  }
  QFile file(QString::fromStdString(ResourcePath(*address)));
  if (!file.open(QIODevice::ReadOnly)) {
    lastError_ = "Error reading resource " + url;
    return false;
  }
  QByteArray bytes = file.readAll();
  std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
  try {
    if (!LoadJPGFromBytes(picture_, data)) {
      lastError_ = "Error reading resource " + url;
      return false;
    }
  } catch (const ComError& error) {
    lastError_ = error.text;
    return false;
  }
  parameters_ = parameters;
  lastError_.clear();
  connected_ = true;
  return true;
}

bool BuiltInPictureCapture::GetFrame() { return connected_ && !picture_.IsEmpty(); }

// picture_ and lastError_ stay, so the picture and its size can still be read afterwards.
void BuiltInPictureCapture::Disconnect() {
  connected_ = false;
  parameters_.clear();
}

}  // namespace vorlane
