/*
 * Decodes the Basic credentials of a request and compares them with the settings to give a viewing
 * level.
 */
#include "app/web/request_authorisation.h"

#include "platform/core/errors.h"
#include "platform/text/text_compare.h"

namespace vorlane {

ClientCredentials AuthoriseRequest(const HTTPRequest& request, const SettingsFields& settings) {
  ClientCredentials client;
  const std::string authorization = request.Header("authorization");
  const size_t space = authorization.find(' ');
  // The scheme name matches in any case; other schemes leave the text empty.
  if (space != std::string::npos && EqualsIgnoreCase(authorization.substr(0, space), "basic")) {
    try {
      client.text = Base64Decode(authorization.substr(space + 1));
    } catch (const ComError&) {
      client.text.clear();  // text that is not Base64 counts as no credentials
    }
  }
  // The whole "user:password" text is compared, so a colon within the password needs no splitting.
  client.level = !settings.ServerHTTPViewAuthEnabled ||
                         client.text == settings.ServerHTTPViewAuthUsername + ":" + settings.ServerHTTPViewAuthPassword
                     ? 1
                     : 0;
  return client;
}

}  // namespace vorlane
