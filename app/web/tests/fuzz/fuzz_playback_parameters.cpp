// The readers of web playback's request parameters: any query string, read as every playback
// endpoint reads it, raises at most a run-time error or a bad request and never overflows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/web/http_request.h"
#include "app/web/http_server_functions.h"
#include "app/web/playback/playback_parameters.h"
#include "platform/core/errors.h"

namespace {

template <typename Read>
void Try(Read read) {
  try {
    read();
  } catch (const vorlane::ComError&) {
    // A run-time error is the answer to a bad value.
  } catch (const vorlane::BadRequest&) {
    // So is a bad request.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string query(reinterpret_cast<const char*>(data), size);
  vorlane::HTTPRequest request;
  try {
    request.SetRequestData("GET /playback/index.htm?" + query + " HTTP/1.0\r\n\r\n");
  } catch (const vorlane::ComError&) {
    return 0;
  }
  using namespace vorlane;
  Try([&] { IsoDateParameter(request.Parameter("date")); });
  Try([&] { IsoTimeParameter(request.Parameter("time")); });
  Try([&] {
    RolledDayNumber(WholeNumberParameter(request.Parameter("year")), WholeNumberParameter(request.Parameter("month")),
                    WholeNumberParameter(request.Parameter("day")));
  });
  Try([&] {
    RolledSecondOfDay(WholeNumberParameter(request.Parameter("hour")),
                      WholeNumberParameter(request.Parameter("minute")),
                      WholeNumberParameter(request.Parameter("second")));
  });
  Try([&] { UniqText(UniqParameter(request)); });
  Try([&] { TimelineSizeParameters(request); });
  ReleaseKeyParameter(request);
  QualityParameter(request.Parameter("quality"));
  return 0;
}
