// The camera control's "/ptz/" requests as the web server sees them.
#pragma once

#include <string>

#include "app/web/web_seams.h"

namespace vorlane {

class AppPTZController;

class ProgramWebPTZ final : public WebPTZ {
 public:
  explicit ProgramWebPTZ(AppPTZController& controller) : controller_(controller) {}
  Bytes Process(const HTTPRequest& request, const std::string& clientAddress) override;

 private:
  AppPTZController& controller_;
};

}  // namespace vorlane
