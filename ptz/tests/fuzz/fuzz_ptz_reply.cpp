// What a PTZ camera answers a driver: the first byte picks one of the six drivers, the rest are
// the replies to its requests in turn, separated by NUL bytes (a piece that starts with "HTTP/"
// is the whole reply, any other the body of a "200 OK"; the last one repeats). The driver connects
// and runs every command through a peer on 127.0.0.1: its answers are results or the HTTP
// client's numbered errors, never a crash. Replies naming a "Location" are left out (loopback only).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "httpclient/tests/fuzz/fuzz_reply_server.h"
#include "platform/core/errors.h"
#include "platform/data/propertyset.h"
#include "ptz/ptz_driver_base.h"
#include "ptz/ptz_drivers.h"

namespace {

const char* const kDrivers[] = {"VLPTZ.Axis", "VLPTZ.Elmo", "VLPTZ.Elmo4", "VLPTZ.Panasonic", "VLPTZ.Sony",
                                "VLPTZ.Toshiba"};

std::vector<std::string> Replies(const std::string& text) {
  std::vector<std::string> replies;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\0', start);
    const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    replies.push_back(piece.starts_with("HTTP/") ? piece
                                                 : "HTTP/1.0 200 OK\r\nContent-Length: " +
                                                       std::to_string(piece.size()) + "\r\n\r\n" + piece);
    if (end == std::string::npos) return replies;
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlane;
  static fuzz::ReplyServer server;
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (fuzz::NamesALocation(text)) return -1;
  server.SetReplies(Replies(text));

  std::unique_ptr<ptz::PTZDevice> driver = ptz::CreatePTZDevice(kDrivers[data[0] % std::size(kDrivers)]);
  dynamic_cast<ptz::PTZDriverBase&>(*driver).UseTimeouts({std::chrono::seconds(5), std::chrono::seconds(5)});
  PropertySet options;
  options.WriteProperty("Address", PropertyValue::String(server.Address()));
  options.WriteProperty("Reset", PropertyValue::Boolean(true));
  try {
    if (!driver->Connect(options.Contents())) return 0;
    (void)driver->Capabilities();
    (void)driver->Pan();
    (void)driver->Tilt();
    driver->Move(ptz::Directions(5), 7.5F);
    driver->MoveTo(10, -5);
    driver->MoveBoth(-3, 2);
    driver->Zoom(ptz::ZoomIn);
    driver->Zoom(ptz::ZoomOut);
    driver->Iris(ptz::IrisOpen);
    driver->Focus(ptz::FocusFar);
    if (driver->PresetCount() > 1) {
      driver->PresetSave(1);
      driver->PresetGoto(1);
    }
    driver->SetPanTilt(1, 1);
  } catch (const ComError& e) {
    if (e.number < 13101 || e.number > 13106) abort();
  }
  return 0;
}
