#include <gtest/gtest.h>

#include "netcapture/elmo4.h"
#include "netcapture/http_stream_reader.h"
#include "netcapture/image_cap.h"
#include "netcapture/jpg_reader.h"
#include "netcapture/netcapture.h"
#include "netcapture/url.h"
#include "netcapture/vlcap_errors.h"
#include "platform/core/objects.h"

namespace vorlane::netcapture {
namespace {

struct CrackCase {
  const char* url;
  const char* scheme;
  UrlScheme number;
  const char* host;
  uint16_t port;
  const char* user;
  const char* password;
  const char* path;
  const char* extra;
};

TEST(ReaderBasics, CrackURLSplitsAddresses) {
  const CrackCase cases[] = {
      {"http://192.168.0.90/video.cgi", "http", UrlScheme::Http, "192.168.0.90", 80, "", "", "/video.cgi", ""},
      {"http://cam:8080/mjpg/video.mjpg?resolution=640x480&fps=5", "http", UrlScheme::Http, "cam", 8080, "", "",
       "/mjpg/video.mjpg", "?resolution=640x480&fps=5"},
      {"HTTP://admin:se:cret@cam.local:81/a#top", "HTTP", UrlScheme::Http, "cam.local", 81, "admin", "se:cret", "/a",
       "#top"},
      {"http://user@10.0.0.2", "http", UrlScheme::Http, "10.0.0.2", 80, "user", "", "", ""},
      {"camera.example/img.jpg", "http", UrlScheme::Http, "camera.example", 80, "", "", "/img.jpg", ""},
      {"10.1.1.5:8000/cgi?x=%20", "http", UrlScheme::Http, "10.1.1.5", 8000, "", "", "/cgi", "?x=%20"},
      {"elmo://root:pw@192.168.1.20", "elmo", UrlScheme::Unknown, "192.168.1.20", 0, "root", "pw", "", ""},
      {"elmo://192.168.1.20:4000", "elmo", UrlScheme::Unknown, "192.168.1.20", 4000, "", "", "", ""},
      {"https://cam/x", "https", UrlScheme::Https, "cam", 443, "", "", "/x", ""},
      {"http://a%40b:p%3Aw@cam/", "http", UrlScheme::Http, "cam", 80, "a%40b", "p%3Aw", "/", ""},
      {"http://[::1]:8081/v", "http", UrlScheme::Http, "[::1]", 8081, "", "", "/v", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto parts = CrackURL(c.url);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->scheme, c.scheme);
    EXPECT_EQ(parts->schemeNumber, c.number);
    EXPECT_EQ(parts->hostName, c.host);
    EXPECT_EQ(parts->port, c.port);
    EXPECT_EQ(parts->userName, c.user);
    EXPECT_EQ(parts->password, c.password);
    EXPECT_EQ(parts->urlPath, c.path);
    EXPECT_EQ(parts->extraInfo, c.extra);
  }
}

TEST(ReaderBasics, CrackURLRefusesWhatCannotBeSplit) {
  for (const std::string& url : std::vector<std::string>{"", "http://", "http:///path", "http://cam:99999/", "http://cam:8x/",
                                "http://user@:80/", "http://" + std::string(256, 'h') + "/"}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(CrackURL(url).has_value());
  }
}

TEST(ReaderBasics, ResolveHostGivesIpv4) {
  std::vector<std::string> all;
  EXPECT_EQ(ResolveHost("127.0.0.1", &all), "127.0.0.1");
  EXPECT_EQ(all, std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(ResolveHost("localhost", &all), "127.0.0.1");
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), "127.0.0.1");
  EXPECT_EQ(ResolveHost(""), "");
}

TEST(ReaderBasics, ErrorsCarryNumberAndText) {
  try {
    RaiseCapError(VLCapErrorDeviceNotFound, captext::kInvalidHostname);
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.number, 14102);
    EXPECT_EQ(e.text, "Invalid hostname");
  }
  try {
    RaiseCapError(VLCapErrorNotConnected);
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.number, 14105);
  }
}

TEST(ReaderBasics, RegistrationMakesEveryReader) {
  RegisterNetCapture();
  for (const char* progId : {"Pictorin.MJpg", "pictorin.amjpg", "PICTORIN.JPG", "Pictorin.Elmo4"}) {
    SCOPED_TRACE(progId);
    auto reader = Create<ImageCap>(progId);
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->Connected());
  }
}

TEST(ReaderBasics, EmptyAndDamagedOptionData) {
  auto errorOf = [](auto&& call) -> std::optional<ComError> {
    try {
      call();
    } catch (const ComError& error) {
      return error;
    }
    return std::nullopt;
  };
  MJpg mjpg;
  AMJpg amjpg;
  for (ImageCap* reader : std::initializer_list<ImageCap*>{&mjpg, &amjpg}) {
    const auto empty = errorOf([&] { reader->connect({}); });
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->number, VLCapErrorDeviceNotFound);
    EXPECT_EQ(empty->text, "Invalid hostname");
    EXPECT_EQ(errorOf([&] { reader->JpgData(); })->number, VLCapErrorNotConnected);
    EXPECT_EQ(errorOf([&] { reader->connect({'V', 'L'}); })->number, err::kInvalidProperty);
    EXPECT_FALSE(reader->Connected());
  }
  Jpg jpg;
  EXPECT_FALSE(jpg.connect({}));
  Elmo4 elmo;
  EXPECT_EQ(errorOf([&] { elmo.connect({}); })->text, "Invalid hostname");
  EXPECT_EQ(errorOf([&] { elmo.JpgData(); })->number, VLCapErrorNotConnected);
  EXPECT_EQ(errorOf([&] { elmo.connect({'V', 'L'}); })->number, err::kInvalidProperty);
}

}  // namespace
}  // namespace vorlane::netcapture
