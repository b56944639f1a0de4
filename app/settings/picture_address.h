// The "Res://" addresses that name the program's built-in pictures, and the Capture Parameters
// string that carries one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// "URL=Res://" + the program file's path + "/10/" + number, as a Capture Parameters string.
std::string BuiltInPictureParameters(int number);

struct ResourceAddress {
  int type = 0;
  int number = 0;
};

// The last two "/"-separated parts of a "Res://" address (scheme without case) as type and
// number; nothing for another scheme or parts that are no numbers.
std::optional<ResourceAddress> ParseResourceAddress(std::string_view url);
// The Qt resource that holds it: ":/res/<type>/<number>".
std::string ResourcePath(const ResourceAddress& address);

// The value of one key of a Capture Parameters string ("" when missing), with "%25", "%3D" and
// "%7C" undone.
std::string CaptureParameter(std::string_view parameters, std::string_view key);

}  // namespace vorlane
