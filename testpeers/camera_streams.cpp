/*
 * Builds the bytes of two picture streams, multipart HTTP and a framed binary form, each a head
 * followed by a body. The multipart opening writes the first separator and each part ends with the
 * next, so parts can be appended one by one.
 */
#include "testpeers/camera_streams.h"

namespace vorlane::testpeers {

std::string MultipartHead(const std::string& announcedBoundary) {
  return "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=" + announcedBoundary +
         "\r\nCache-Control: no-cache\r\n\r\n";
}

std::string MultipartOpening(const MultipartStyle& style) {
  std::string opening;
  for (int i = 0; i < style.leadingEmptyLines; ++i) opening += style.newline;
  opening += style.separator + style.newline;
  // Changes the first line end alone: that of the first leading empty line, or the separator's
  // when there are none.
  if (style.firstLineLf) opening.replace(opening.find(style.newline), style.newline.size(), "\n");
  return opening;
}

std::string MultipartPart(const std::string& image, const MultipartStyle& style) {
  const std::string& nl = style.newline;
  std::string part = "Content-Type: image/jpeg" + nl;
  if (style.contentLength) part += "Content-Length: " + std::to_string(image.size()) + nl;
  return part + nl + image + nl + style.separator + nl;
}

std::string MultipartBody(const std::vector<std::string>& images, const MultipartStyle& style) {
  std::string body = MultipartOpening(style);
  for (size_t i = 0; i < images.size(); ++i) {
    body += MultipartPart(images[i], style);
    // The part already ended with a separator, so two now follow the first image.
    if (i == 0 && style.repeatSeparator) body += style.separator + style.newline;
  }
  return body;
}

std::string FramedHead() { return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n"; }

std::string FramedFrame(const std::string& image, const std::string& marker) {
  std::string frame = marker;
  // Low byte first: 1000 bytes (0x03E8) give E8 03. Two bytes count up to 65535.
  frame += static_cast<char>(image.size() & 0xFF);
  frame += static_cast<char>((image.size() >> 8) & 0xFF);
  frame += std::string(16, '\0');
  return frame + image;
}

std::string FramedBody(const std::vector<std::string>& images) {
  std::string body;
  for (const auto& image : images) body += FramedFrame(image);
  return body;
}

// Only the JPEG start and end markers are real; the text between does not decode.
std::string FakeJpeg(const std::string& text) { return "\xFF\xD8" + text + "\xFF\xD9"; }

}  // namespace vorlane::testpeers
