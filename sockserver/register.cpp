/*
 * Registers one factory under a plain and a numbered name, so either name leads to a new
 * VLWebServer.
 */
#include "platform/core/objects.h"
#include "sockserver/vl_web_server.h"
#include "sockserver/web_server.h"

namespace vorlane {

void RegisterWebServer() {
  const Factory<IVLWebServer> make = [] { return std::make_unique<VLWebServer>(); };
  Register<IVLWebServer>("VLWebServer.VLWebServer", make);
  Register<IVLWebServer>("VLWebServer.VLWebServer.1", make);
}

}  // namespace vorlane
