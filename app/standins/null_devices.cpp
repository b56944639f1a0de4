/*
 * Answers web server and AVI calls with a log line or an error text and a failure result, without
 * opening a port or a file.
 */
#include "app/standins/null_devices.h"

#include "app/common/daily_log.h"

namespace vorlane {

void NullWebServer::CheckServer() {
  // An empty enabled_ counts as disabled; calling it would throw std::bad_function_call.
  if (enabled_ && enabled_()) StartServer();
  else StopServer();
}

bool NullWebServer::StartServer() {
  WriteLog("Web server not available in this build");
  return false;
}

void NullWebServer::StopServer() {
  if (!running_) return;
  running_ = false;
  WriteLog("Web server stopped");
}

int32_t NullTimespanRecorder::InitialiseAVI(const std::string&, int16_t, int16_t, int16_t, int16_t) {
  lastError_ = "No AVI writer in this build";
  return 9;
}

int32_t NullTimespanRecorder::WriteBMPFromPtr(const DIBSection&) {
  lastError_ = "AVI File not ready for writing";
  return 9;
}

}  // namespace vorlane
