/*
 * Composes the byte pieces of a multipart picture stream around one fixed boundary. The head ends
 * with a boundary line and each trailer brings the next one, so a part header can follow either
 * directly.
 */
#include "app/web/mjpeg_parts.h"

#include "app/web/http_server_functions.h"

namespace vorlane {

namespace {

std::string BoundaryLine() { return "--" + std::string(kStreamBoundary) + "\r\n"; }

}  // namespace

std::string StreamContentType() {
  return "multipart/x-mixed-replace;boundary=\"" + std::string(kStreamBoundary) + "\"";
}

Bytes StreamHead() {
  return ToBytes("HTTP/1.0 200 OK\r\nServer: " + ServerName() + "\r\nDate: " + ResponseDateText() +
                 "\r\nContent-Type: " + StreamContentType() + "\r\n" + std::string(kNoCacheHeaders) + "\r\n" +
                 BoundaryLine());
}

Bytes StreamPartHeader(size_t jpegSize, int32_t socket, int32_t feedWidth, int32_t feedHeight) {
  return ToBytes("Content-Type: Image/Jpeg\r\nContent-Length: " + std::to_string(jpegSize) +
                 "\r\nID: " + std::to_string(socket) + "\r\nFeedSize: " + std::to_string(feedWidth) + "x" +
                 std::to_string(feedHeight) + "\r\n\r\n");
}

// Built once on first use; every block then holds the same bytes through a shared pointer.
const StreamPiece& StreamPartTrailer() {
  static const StreamPiece trailer = std::make_shared<const Bytes>(ToBytes("\r\n" + BoundaryLine()));
  return trailer;
}

// The part goes to BuildResponse as the body, so for 200 the outer Content-Length covers boundary,
// part headers, data and CR LF, while the inner one counts `data` alone.
Bytes AddMJPGHTTPHeader(int16_t code, const Bytes& data, std::string_view contentType, std::string_view url) {
  Bytes part = ToBytes(BoundaryLine() + "Content-Type: " + std::string(contentType) +
                       "\r\nContent-Length: " + std::to_string(data.size()) + "\r\nFeedSize: 352x288\r\n\r\n");
  part.insert(part.end(), data.begin(), data.end());
  part.push_back('\r');
  part.push_back('\n');
  return BuildResponse(code, part, StreamContentType(), url, "");
}

}  // namespace vorlane
