/*
 * Feeds RequestReader the same texts in pieces of several sizes and expects the same header each
 * time. Collect copies into Space(), reports the count through Received() and stops once the
 * reader is complete, with no socket involved.
 */
#include "sockserver/request_reader.h"

#include <cstring>

#include <gtest/gtest.h>

namespace vorlane {
namespace {

// Feeds the text in pieces of `step` bytes; the header once complete, else nothing.
std::optional<std::string> Collect(std::string_view text, size_t step) {
  RequestReader reader;
  for (size_t at = 0; at < text.size() && !reader.Complete(); at += step) {
    const auto space = reader.Space();
    // The 10247 bytes of "more than full" in steps of 5000 go in as 5000, 5000 and 239, the room
    // then left. A piece cut short by the room fills the buffer and completes the header, so the
    // loop ends before at could skip bytes.
    const size_t n = std::min({step, text.size() - at, space.size()});
    std::memcpy(space.data(), text.data() + at, n);
    reader.Received(n);
  }
  if (!reader.Complete()) return std::nullopt;
  return reader.Header();
}

TEST(RequestReader, TakesTheBytesUpToTheBlankLineAsReceived) {
  const std::string get = "GET /a%20b?x=%26&y=%3d+z%00%0d%0a%25 HTTP/1.0\r\nX-Name: caf\xE9 \xC3\xBC\r\n\r\n";
  const std::string big(RequestReader::kMaxHeaderBytes, 'a');
  struct Case {
    std::string name;
    std::string sent;
    std::optional<std::string> header;
  };
  const Case cases[] = {
      {"plain", get, get},
      {"body left out", "POST / HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello", "POST / HTTP/1.0\r\nContent-Length: 5\r\n\r\n"},
      {"bare line feeds do not end it", "GET / HTTP/1.0\n\n", std::nullopt},
      {"not yet ended", "GET / HTTP/1.0\r\n\r", std::nullopt},
      {"full without a blank line", big, big},
      {"more than full", big + "bbbb\r\n\r\n", big},
      {"blank line ends exactly full", big.substr(4) + "\r\n\r\n", big.substr(4) + "\r\n\r\n"},
      {"blank line at the start", "\r\n\r\nGET", "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    // Steps of 1 to 3 split the blank line between receives; 20000 offers each text at once.
    for (size_t step : {size_t{1}, size_t{2}, size_t{3}, size_t{5000}, size_t{20000}}) {
      EXPECT_EQ(Collect(c.sent, step), c.header) << c.name << ", pieces of " << step;
    }
  }
}

}  // namespace
}  // namespace vorlane
