#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "netcapture/stream_parser.h"
#include "vorlane/motion.h"

namespace vorlane::netcapture {
namespace {

using Images = std::vector<std::string>;

std::span<const uint8_t> Span(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string Frame(const std::string& image, std::string marker = "**") {
  std::string header = marker;
  header += static_cast<char>(image.size() & 0xFF);
  header += static_cast<char>(image.size() >> 8);
  header += std::string(16, 'x');
  return header + image;
}

struct Result {
  Images images;
  ParseStatus status = ParseStatus::Ok;
};

// Feeds the stream in chunks of `size` bytes.
Result FeedInChunks(StreamParser& parser, const std::string& stream, size_t size) {
  Result result;
  const ImageSink sink = [&](std::span<const uint8_t> image) {
    result.images.emplace_back(reinterpret_cast<const char*>(image.data()), image.size());
  };
  for (size_t at = 0; at < stream.size(); at += size) {
    result.status = parser.Feed(Span(stream).subspan(at, std::min(size, stream.size() - at)), sink);
    EXPECT_LE(parser.Held(), parser.Cap());
  }
  return result;
}

struct Case {
  const char* name;
  bool framed;
  std::string stream;
  Images images;
  ParseStatus status = ParseStatus::Ok;
  size_t cap = StreamParser::kDefaultCap;
};

std::unique_ptr<StreamParser> MakeParser(bool framed, size_t cap) {
  if (framed) return std::make_unique<FramedStreamParser>(cap);
  return std::make_unique<MultipartParser>(&::StringSearch, cap);
}

std::vector<Case> Cases() {
  const std::string jpeg1 = "\xFF\xD8one\r\n\xFF\xD9";
  const std::string jpeg2 = "\xFF\xD8two\n\n\xFF\xD9";
  return {
      {"CrLfAfterTwoEmptyLines", false,
       "\r\n\r\n--b\r\nContent-Type: image/jpeg\r\n\r\n" + jpeg1 + "\r\n--b\r\nContent-Type: image/jpeg\r\n"
       "Content-Length: 9\r\n\r\n" + jpeg2 + "\r\n--b\r\n",
       {jpeg1 + "\r\n", jpeg2 + "\r\n"}},
      {"LfOnly", false, "--myboundary\nContent-Type: image/jpeg\n\n" + jpeg1 + "\n--myboundary\n\n" + jpeg1 +
       "\n--myboundary\n", {jpeg1 + "\n", jpeg1 + "\n"}},
      // The first line decides: LF, so the separator keeps its CR and the part has no LF LF.
      {"FirstLineLfThenCrLf", false, "\n--b\r\nContent-Type: image/jpeg\r\n\r\nA\r\n--b\r\n",
       {"Content-Type: image/jpeg\r\n\r\nA\r\n"}},
      {"RepeatedBoundaryLine", false, "--b\r\n\r\n" + jpeg1 + "\r\n--b\r\n--b\r\nX-Seq: 2\r\n\r\n" + jpeg2 + "\r\n--b\r\n",
       {jpeg1 + "\r\n", jpeg2 + "\r\n"}},
      {"FfmpegStyle", false, "--ffmpeg\r\nContent-type: image/jpeg\r\nContent-length: 9\r\n\r\n" + jpeg1 +
       "\r\n--ffmpeg\r\nContent-type: image/jpeg\r\nContent-length: 9\r\n\r\n" + jpeg2 + "\r\n--ffmpeg\r\n",
       {jpeg1 + "\r\n", jpeg2 + "\r\n"}},
      {"ImageWaitsForItsSeparator", false, "--b\r\n\r\n" + jpeg1 + "\r\n--b", {}},
      {"NoSeparatorReachesTheCap", false, std::string(100, 'z'), {}, ParseStatus::Overflow, 64},
      {"TwoFrames", true, Frame(jpeg1) + Frame(jpeg2), {jpeg1, jpeg2}},
      {"EmptyFrameIsNoImage", true, Frame("") + Frame(jpeg2), {jpeg2}},
      {"BadMarkerEndsTheStream", true, Frame(jpeg1) + Frame(jpeg2, "*#") + Frame(jpeg1), {jpeg1},
       ParseStatus::BadFrame},
  };
}

TEST(StreamParsers, EveryChunkSizeGivesTheSameImages) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    for (size_t size = 1; size <= c.stream.size(); ++size) {
      SCOPED_TRACE("chunk size " + std::to_string(size));
      auto parser = MakeParser(c.framed, c.cap);
      const Result result = FeedInChunks(*parser, c.stream, size);
      ASSERT_EQ(result.images, c.images);
      ASSERT_EQ(result.status, c.status);
    }
  }
}

TEST(StreamParsers, MultipartLearnsNewlineAndSeparator) {
  struct Learn {
    std::string stream;
    std::string newline;
    std::string separator;
  } const cases[] = {
      {"\r\n\r\n--b\r\n", "\r\n", "--b"},
      {"\n--b\r\n", "\n", "--b\r"},
      {"--frame\n\n", "\n", "--frame"},
  };
  for (const auto& c : cases) {
    MultipartParser parser(&::StringSearch);
    parser.Feed(Span(c.stream), [](auto) {});
    EXPECT_EQ(parser.Newline(), c.newline);
    EXPECT_EQ(AsText(parser.Separator()), c.separator);
  }
}

TEST(StreamParsers, FullLengthFrame) {
  const std::string image(0xFFFF, 'j');
  const std::string stream = Frame(image) + Frame("tail");
  for (size_t size : {size_t{1}, size_t{1460}, size_t{65536}, stream.size()}) {
    FramedStreamParser parser;
    const Result result = FeedInChunks(parser, stream, size);
    ASSERT_EQ(result.images.size(), 2u);
    EXPECT_EQ(result.images[0], image);
    EXPECT_EQ(result.images[1], "tail");
  }
}

// Damaged streams: the parser never crashes, stays within its cap and hands on only byte
// ranges of what it was given.
void ExpectSound(bool framed, const std::string& stream, size_t chunkSize) {
  auto parser = MakeParser(framed, 96);
  const Result result = FeedInChunks(*parser, stream, chunkSize);
  for (const auto& image : result.images) {
    ASSERT_NE(memmem(stream.data(), stream.size(), image.data(), image.size()), nullptr);
  }
}

TEST(StreamParsers, DamagedInputIsHandledSafely) {
  const std::string multipart = "\r\n--b\r\nContent-Type: image/jpeg\r\n\r\nIMAGE-1\r\n--b\r\n\r\nIMAGE-2\r\n--b\r\n";
  const std::string framed = Frame("IMAGE-1") + Frame("IMAGE-22") + Frame(std::string(40, 'i'));
  for (bool isFramed : {false, true}) {
    const std::string& good = isFramed ? framed : multipart;
    for (size_t length = 0; length <= good.size(); ++length) ExpectSound(isFramed, good.substr(0, length), 5);
    for (size_t at = 0; at < good.size(); ++at) {
      for (uint8_t mask : {0x01, 0x80, 0xFF}) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ mask);
        ExpectSound(isFramed, flipped, 3);
      }
    }
    std::mt19937 random(20261217);
    const std::string alphabet{'-', 'b', '\r', '\n', '*', '\x01', '\0', 'x'};
    for (int round = 0; round < 500; ++round) {
      std::string noise(random() % 400, '\0');
      for (char& c : noise) c = random() % 4 == 0 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
      ExpectSound(isFramed, noise, 1 + random() % 50);
    }
  }
}

}  // namespace
}  // namespace vorlane::netcapture
