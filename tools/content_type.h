// The media type of a file extension, from a mime.types table.
#pragma once

#include <string>
#include <string_view>

namespace vorlane {

inline constexpr std::string_view kSystemMimeTypes = "/etc/mime.types";
inline constexpr std::string_view kUnknownContentType = "application/octet-stream";

// The type whose line in the table lists the extension (without its dot; case ignored), else
// "application/octet-stream", also when the table cannot be read.
std::string ContentTypeOf(std::string_view extension, const std::string& mimeTypesPath = std::string(kSystemMimeTypes));

}  // namespace vorlane
