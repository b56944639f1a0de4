/*
 * Adapts web requests to the PTZ controller: it wraps the request's resource and parameters, lets
 * the controller decide, and turns the reply's status into an HTTP response.
 */
#include "app/ui/main/program_web_ptz.h"

#include <optional>

#include "app/alerts/app_ptz_controller.h"
#include "app/resources/web_items.h"
#include "app/web/http_request.h"
#include "app/web/http_server_functions.h"

namespace vorlane {

Bytes ProgramWebPTZ::Process(const HTTPRequest& request, const std::string&) {
  PTZRequest asked{
      .resource = request.Resource(),
      .parameterString = request.ParameterString(),
      .parameter = [&request](std::string_view name) -> std::optional<std::string> {
        // Keeps a missing parameter apart from one given with an empty value.
        if (!request.ParameterExists(name)) return std::nullopt;
        return request.Parameter(name);
      },
  };
  const PTZReply reply = controller_.Process(asked);
  switch (reply.status) {
    case 301:
      return ErrorResponse(301, reply.location);
    // The body is the built-in page text, or empty without one; reply.body is not used.
    case 404:
      return BuildResponse(404, WebText(web_text::kPageNotFound).value_or(Bytes{}), "", reply.location, "");
    default:
      return BuildResponse(reply.status, reply.body, reply.contentType, "", "");
  }
}

}  // namespace vorlane
