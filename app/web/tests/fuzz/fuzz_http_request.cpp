// A request text as a client may send it: parsed into a request (error 5 is the refusal), then
// its parts decoded on their own.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/web/http_request.h"
#include "app/web/http_server_functions.h"
#include "platform/core/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vorlane::HTTPRequest request;
  try {
    request.SetRequestData(text);
    request.Method();
    request.Header("Authorization");
    request.Parameter("x");
  } catch (const vorlane::ComError&) {
  }
  const std::string decoded = vorlane::URLDecode(text);
  if (decoded.size() > text.size()) abort();
  vorlane::SplitURI(text);
  // Only a query string is changed for the log.
  if (text.find('?') == std::string::npos && vorlane::LoggedURI(text) != text) abort();
  try {
    vorlane::ParseParameters(text);
  } catch (const vorlane::ComError&) {
  }
  try {
    vorlane::Base64Decode(text);
  } catch (const vorlane::ComError&) {
  }
  return 0;
}
