// Bodies of camera streams for ScriptedHttpServer: multipart parts between separator lines, and
// length-framed JPEG frames, in the styles cameras and streamers write them.
#pragma once

#include <string>
#include <vector>

namespace vorlane::testpeers {

struct MultipartStyle {
  std::string newline = "\r\n";
  std::string separator = "--myboundary";
  int leadingEmptyLines = 0;
  bool firstLineLf = false;     // the first line ends in LF, every later line in `newline`
  bool contentLength = true;    // a Content-Length line in each part's headers
  bool repeatSeparator = false;  // the first part is followed by its separator line twice
};

// The head of a multipart reply without a length: the body runs until the connection closes.
std::string MultipartHead(const std::string& announcedBoundary = "myboundary");
// The leading empty lines and the first separator line.
std::string MultipartOpening(const MultipartStyle& style = {});
// One part (headers, empty line, image) followed by the newline and the separator line.
std::string MultipartPart(const std::string& image, const MultipartStyle& style = {});
std::string MultipartBody(const std::vector<std::string>& images, const MultipartStyle& style = {});

// The head of a framed stream reply.
std::string FramedHead();
// "**", the length little-endian, 16 filler bytes, the image.
std::string FramedFrame(const std::string& image, const std::string& marker = "**");
std::string FramedBody(const std::vector<std::string>& images);

// A small distinct stand-in for a JPEG image: SOI, the text, EOI.
std::string FakeJpeg(const std::string& text);

}  // namespace vorlane::testpeers
