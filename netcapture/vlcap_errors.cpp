#include "netcapture/vlcap_errors.h"

#include "platform/core/errors.h"

namespace vorlane::netcapture {

void RaiseCapError(VLCapErrors number, const std::string& text) {
  if (text.empty()) RaiseError(number);
  RaiseError(number, text);
}

}  // namespace vorlane::netcapture
