// The bytes of the live push stream. A stream is the head (reply header, then the first boundary
// line) followed by one block per picture: its header lines, the JPEG, CR LF and the next boundary
// line. So each picture is complete, boundary included, as soon as its block has gone out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data/bytes.h"
#include "sockserver/web_server.h"

namespace vorlane {

inline constexpr std::string_view kStreamBoundary = "54693cfb-2849-4ce3-8be0-f4592bde8755";

// "multipart/x-mixed-replace;boundary="<boundary>"".
std::string StreamContentType();

// The reply header of a stream (no Content-Length), then "--", the boundary and CR LF.
Bytes StreamHead();

// The header lines of one picture of `jpegSize` bytes for the connection `socket`, with the
// camera's unscaled size, up to and including the empty line.
Bytes StreamPartHeader(size_t jpegSize, int32_t socket, int32_t feedWidth, int32_t feedHeight);

// CR LF, "--", the boundary and CR LF, shared by every block.
const StreamPiece& StreamPartTrailer();

// A reply of one part holding `data`, for answering a stream request with a single picture.
Bytes AddMJPGHTTPHeader(int16_t code, const Bytes& data, std::string_view contentType, std::string_view url);

}  // namespace vorlane
