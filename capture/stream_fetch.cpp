// The stream branch of NetworkGrab: readers made by ProgID, kept for their address.
#include <QCoreApplication>

#include <exception>

#include "capture/network_grab.h"
#include "netcapture/image_cap.h"
#include "netcapture/netcapture.h"
#include "platform/core/errors.h"
#include "platform/core/objects.h"
#include "platform/data/propertyset.h"
#include "platform/text/text_compare.h"

namespace vorlane {

// A held reader is reused without connecting again, so url and form matter only while reader_ is
// empty. False means the connection failed and errorText says why; true can still come with empty
// data.
bool NetworkGrab::FetchStream(const std::string& url, AddressForm form, Bytes& data, std::string& errorText) {
  if (!reader_) {
    const char* progId = netcapture::kProgIdElmo4;
    std::string address = url;
    if (form == AddressForm::MJpg) {
      progId = netcapture::kProgIdMJpg;
      address = ReplaceIgnoreCase(url, "mjpg://", "http://");
    } else if (form == AddressForm::AMJpg) {
      progId = netcapture::kProgIdAMJpg;
      address = ReplaceIgnoreCase(url, "aviosys://", "http://");
    }
    PropertySet options;
    options.WriteProperty("URL", PropertyValue::String(address));
    bool connected = false;
    std::string description;
    try {
      reader_ = Create<netcapture::ImageCap>(progId);
      connected = reader_->connect(options.Contents());
    } catch (const ComError& error) {
      description = error.text;
    } catch (const std::exception& error) {
      description = error.what();
    }
    // Queued Qt events run here on both outcomes, so handlers can run in the middle of this call.
    QCoreApplication::processEvents();
    if (!connected) {
      // A connect that returns false without throwing leaves the description empty, and the text
      // then ends after the colon and space.
      errorText = "Error connecting to the stream: " + description;
      return false;
    }
  }
  try {
    data = reader_->JpgData();
  } catch (const std::exception&) {
    data.clear();  // a stopped stream has no frame
  }
  return true;
}

}  // namespace vorlane
