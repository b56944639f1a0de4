// One received request: assign the request text, then read what its parse gave.
#pragma once

#include <string>
#include <string_view>

#include "app/web/http_server_functions.h"

namespace vorlane {

class HTTPRequest {
 public:
  // Parses the text; a failure raises error 5 and leaves the request as it was.
  void SetRequestData(std::string text);
  const std::string& RequestData() const { return requestData_; }

  const KeyedCollection<std::string>& Headers() const { return headers_.Fields; }
  // The value of a header, "" when absent.
  std::string Header(std::string_view name) const;
  // The first word of the request line in upper case.
  std::string Method() const;
  const std::string& URI() const { return headers_.URI; }
  const std::string& Protocol() const { return headers_.Protocol; }
  const std::string& Resource() const { return resource_; }
  const std::string& ParameterString() const { return parameterString_; }
  const vorlane::Parameters& Parameters() const { return parameters_; }
  bool ParameterExists(std::string_view name) const { return parameters_.Contains(name); }
  // The decoded value, or `absent` when the name is not present.
  std::string Parameter(std::string_view name, std::string_view absent = "") const;

 private:
  std::string requestData_;
  RequestHeaders headers_;
  std::string resource_;
  std::string parameterString_;
  vorlane::Parameters parameters_;
};

// Base64 of a text's bytes, standard alphabet with "=" padding.
std::string Base64Encode(std::string_view text);
// Raises error 5 on a character outside the alphabet; characters after the last group of four
// are ignored.
std::string Base64Decode(std::string_view text);

}  // namespace vorlane
