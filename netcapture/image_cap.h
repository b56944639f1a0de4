// The interface of every network camera reader, and the events a reader raises.
#pragma once

#include "platform/data/bytes.h"

namespace vorlane::netcapture {

// Raised on the reader's own worker thread; a handler must not call back into the reader's
// connect, Disconnect or destructor.
class ImageCapEvents {
 public:
  virtual ~ImageCapEvents() = default;
  // A new complete image has been stored as the latest image.
  virtual void PictureReady() = 0;
  // Declared for clients that handle it; no reader raises it.
  virtual void ErrorPicture() {}
};

// A reader: connect once, fetch images with JpgData, Disconnect before it goes. Failures are
// raised as ComError with a VLCapErrors number (netcapture/vlcap_errors.h).
class ImageCap {
 public:
  virtual ~ImageCap() = default;

  // Opens the source that the option data (a serialised property set: "URL", or "Address",
  // "Port", "Username", "Password") describe; True once the reader is ready. Option data that are
  // not a property set raise the property set's error.
  virtual bool connect(const Bytes& OptionData) = 0;
  // True while the reader delivers images.
  virtual bool Connected() = 0;
  // A copy of the latest complete JPEG image.
  virtual Bytes JpgData() = 0;
  // Stops delivering.
  virtual void Disconnect() = 0;

  // Where the reader raises its events; null (the default) raises none. Set before connect.
  virtual void SetEvents(ImageCapEvents* events) { (void)events; }
};

}  // namespace vorlane::netcapture
