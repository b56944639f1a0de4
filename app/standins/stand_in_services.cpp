/*
 * Refuses to start a web server or write an AVI: the reason goes to the log or lastError_, and the
 * caller gets a failure result.
 */
#include "app/standins/stand_in_services.h"

#include "app/common/daily_log.h"

namespace vorlane {

void StandInWebServer::CheckServer() {
  // The first test guards against an empty std::function, which throws when called.
  if (enabled_ && enabled_()) StartServer();
  else StopServer();
}

bool StandInWebServer::StartServer() {
  WriteLog("Web server not available in this build");
  return false;
}

void StandInWebServer::StopServer() {
  if (!running_) return;
  running_ = false;
  WriteLog("Web server stopped");
}

int32_t StandInTimespanRecorder::InitialiseAVI(const std::string&, int16_t, int16_t, int16_t, int16_t) {
  lastError_ = "No AVI writer in this build";
  return 9;
}

int32_t StandInTimespanRecorder::WriteBMPFromPtr(const DIBSection&) {
  lastError_ = "AVI File not ready for writing";
  return 9;
}

}  // namespace vorlane
