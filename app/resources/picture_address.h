// The "Res://" addresses that name the program's built-in pictures, and the Capture Parameters
// string that carries one. Addresses split and parameters read as the capture component does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "capture/resource_address.h"

namespace vorlane {

// "URL=Res://" + the program file's path + "/10/" + number, as a Capture Parameters string.
std::string BuiltInPictureParameters(int number);

// A "Res://" address (scheme without case) split by SplitResourceAddress; nothing for another
// scheme or an address that does not split.
std::optional<ResourceAddress> ParseResourceAddress(std::string_view url);
// The Qt resource that holds it: ":/res/<type>/<number>".
std::string ResourcePath(const ResourceAddress& address);

}  // namespace vorlane
