// Composing a network camera's URL from the wizard's fields and a model's path template.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// Percent-encodes every byte outside the unreserved characters (letters, digits, "-._~"), so a
// user name or password can hold "@", ":", "/" or "#" without changing the host that is asked.
std::string PercentEncode(std::string_view text);

struct CameraEndpoint {
  std::string address = "localhost";
  int port = 80;
  std::string user;
  std::string password;
};

// "user:password@address[:port]", the credentials percent-encoded and left out when both are
// empty, the port left out when it is 80.
std::string CameraAuthority(const CameraEndpoint& endpoint, bool withCredentials = true);
// scheme "://" authority path.
std::string ComposeCameraUrl(std::string_view scheme, const CameraEndpoint& endpoint, std::string_view path,
                             bool withCredentials = true);

// One "[name]" or "[name,parameter]" in a path template.
struct CameraPlaceholder {
  enum class Field { Number, Text, None };
  std::string name;
  std::string parameter;
  Field field = Field::None;
  std::string caption;  // "Port number", "Feed name", "URL"; empty for Field::None
  int minimum = 1;      // limits of a number field
  int maximum = 255;
};

// The placeholders of a template, in order of appearance.
std::vector<CameraPlaceholder> FindPlaceholders(std::string_view pathTemplate);

// Replaces the placeholders in order: values[i] is the text of row i (a number box's value in
// decimal). Unknown names and rows without a value stay in the URL unchanged.
std::string FillPlaceholders(std::string_view url, const std::vector<std::string>& values);

}  // namespace vorlane
