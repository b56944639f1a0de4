// Who sent a request: the Basic credentials of its Authorization header and the level they give.
#pragma once

#include <cstdint>
#include <string>

#include "app/settings/settings.h"
#include "app/web/http_request.h"

namespace vorlane {

struct ClientCredentials {
  std::string text;  // "user:password" as sent, empty when none
  int32_t level = 0;
};

// Level 1 (may view) when viewing needs no login or the credentials match the settings' user and
// password, else 0. Text that is not Base64 counts as no credentials.
ClientCredentials AuthoriseRequest(const HTTPRequest& request, const SettingsFields& settings);

}  // namespace vorlane
