#include <gtest/gtest.h>

#include "netcapture/elmo4.h"
#include "netcapture/elmo_protocol.h"
#include "netcapture/tests/reader_test_support.h"
#include "netcapture/vlcap_errors.h"
#include "testpeers/fake_elmo_camera.h"

namespace vorlane::netcapture {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using testpeers::FakeElmoCamera;
using Answer = FakeElmoCamera::Answer;

const ElmoOptions kQuick{.receive = 300ms};

std::string Url(const FakeElmoCamera& camera, const std::string& credentials = "user:word@") {
  return "elmo://" + credentials + "127.0.0.1:" + std::to_string(camera.Port());
}

std::string Login(const std::string& user, const std::string& password) {
  return Text(ElmoLoginCommand(user, password));
}

TEST(ElmoPacket, OnlyImageDatagramsGiveImages) {
  const std::string image = "\xFF\xD8jpeg\xFF\xD9";
  struct Case {
    const char* name;
    std::string datagram;
    std::optional<std::string> image;
  } const cases[] = {
      {"Image", FakeElmoCamera::ImagePacket(image), image},
      {"OtherType", FakeElmoCamera::ImagePacket(image, 3), std::nullopt},
      {"NoMarker", "\xAB\x3F\x71\xDE\xBA" + FakeElmoCamera::ImagePacket(image).substr(5), std::nullopt},
      {"HeaderOnly24", FakeElmoCamera::ImagePacket(""), std::nullopt},
      {"OneImageByte25", FakeElmoCamera::ImagePacket("x"), "x"},
      {"Short6", FakeElmoCamera::ImagePacket("").substr(0, 6), std::nullopt},
      {"Empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = ParseElmoPacket({reinterpret_cast<const uint8_t*>(c.datagram.data()), c.datagram.size()});
    ASSERT_EQ(found.has_value(), c.image.has_value());
    if (found) {
      EXPECT_EQ(std::string(found->begin(), found->end()), *c.image);
    }
  }
}

TEST(Elmo4, CommandsAreSentByteForByte) {
  FakeElmoCamera camera;
  camera.SetStream({{FakeElmoCamera::ImagePacket("first")}});
  Elmo4 reader({}, kQuick);
  ASSERT_TRUE(reader.connect(UrlOption(Url(camera, "a-user-name-of-20-by:pw@"))));
  EXPECT_EQ(Text(reader.JpgData()), "first");

  const auto commands = camera.Commands();
  ASSERT_EQ(commands.size(), 2u);
  const std::string login = std::string("\xFF\x02\x23", 3) + "a-user-name-of-2" + "pw" + std::string(14, '\0');
  EXPECT_EQ(commands[0], login);
  ASSERT_EQ(commands[1].size(), 7u);
  EXPECT_EQ(commands[1].substr(0, 4), "\xFF\xD0\x07\x01");
  EXPECT_EQ(commands[1][6], '\x01');
  // The port is little-endian: the camera sent its image to the port the command names.
  EXPECT_EQ(Text(ElmoStartCommand(0x1234)), std::string("\xFF\xD0\x07\x01\x34\x12\x01", 7));
}

TEST(Elmo4, AnswersOfTheCamera) {
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    long number;  // 0: connects
    const char* text;
  } const cases[] = {
      {"Accepted", {Answer::Accept, Answer::Accept}, 0, ""},
      {"InTwoSegments", {Answer::Split, Answer::Split}, 0, ""},
      {"LoginRefused", {Answer::Refuse}, VLCapErrorConnectFailed, "Invalid username and password"},
      {"StartRefused", {Answer::Accept, Answer::Refuse}, VLCapErrorConnectFailed, "Failed to start the video stream"},
      {"ShortAnswer", {Answer::Short}, VLCapErrorDisconnected, "Control connection disconnected"},
      {"ClosedAtStart", {Answer::Accept, Answer::Close}, VLCapErrorDisconnected, "Control connection disconnected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElmoCamera camera;
    camera.SetAnswers(c.answers);
    camera.SetStream({{FakeElmoCamera::ImagePacket("image")}});
    Elmo4 reader({}, kQuick);
    const auto error = Raised([&] { reader.connect(UrlOption(Url(camera))); });
    if (c.number == 0) {
      EXPECT_FALSE(error) << error->text;
      EXPECT_TRUE(reader.Connected());
    } else {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->number, c.number);
      EXPECT_EQ(error->text, c.text);
      EXPECT_FALSE(reader.Connected());
    }
  }
}

TEST(Elmo4, AddressAloneLogsInWithTheDefaultWord) {
  FakeElmoCamera camera;
  camera.SetStream({{FakeElmoCamera::ImagePacket("image")}});
  Elmo4 reader({.elmoDefaultLogin = "injected"}, kQuick);
  PropertySet options;
  options.WriteProperty("Address", PropertyValue::String("127.0.0.1"));
  options.WriteProperty("Port", PropertyValue::Integer(static_cast<int16_t>(camera.Port())));
  ASSERT_TRUE(reader.connect(options.Contents()));
  EXPECT_EQ(camera.Commands().at(0), Login("injected", "injected"));
}

TEST(Elmo4, AnAddressWithoutUserNameLogsInWithTheDefaultWord) {
  struct Case {
    const char* credentials;
    const char* user;
    const char* password;
  } const cases[] = {
      {"", "injected", "injected"},
      {":pw@", "injected", "pw"},
      {"user@", "user", ""},
      {"user:word@", "user", "word"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.credentials);
    FakeElmoCamera camera;
    camera.SetStream({{FakeElmoCamera::ImagePacket("image")}});
    Elmo4 reader({.elmoDefaultLogin = "injected"}, kQuick);
    ASSERT_TRUE(reader.connect(UrlOption(Url(camera, c.credentials))));
    EXPECT_EQ(camera.Commands().at(0), Login(c.user, c.password));
  }
}

TEST(Elmo4, AddressAloneUsesPort3491) {
  std::optional<FakeElmoCamera> camera;
  try {
    camera.emplace(kElmoDefaultPort);
  } catch (const std::exception&) {
    GTEST_SKIP() << "port 3491 is taken";
  }
  camera->SetStream({{FakeElmoCamera::ImagePacket("image")}});
  Elmo4 reader({.elmoDefaultLogin = "teal"}, kQuick);
  ASSERT_TRUE(reader.connect(Options({{"Address", "localhost"}})));
  EXPECT_EQ(camera->Commands().at(0), Login("teal", "teal"));
}

TEST(Elmo4, ConnectFailures) {
  FakeElmoCamera otherTypes;
  otherTypes.SetStream({{FakeElmoCamera::ImagePacket("x", 3)}, {"no marker at all, just bytes"}}, 20ms, true);
  FakeElmoCamera spoofed;
  spoofed.SetStream({{FakeElmoCamera::ImagePacket("injected"), true}}, 20ms, true);
  FakeElmoCamera refusing;
  refusing.SetAnswers({Answer::Refuse});
  struct Case {
    std::string url;
    long number;
    const char* text;
  } const cases[] = {
      {"elmo://127.0.0.1:" + std::to_string(ClosedPort()), VLCapErrorConnectFailed, "Failed to connect to device"},
      {Url(otherTypes), VLCapErrorImageTimeout, "Failed to receive the first image"},
      {Url(spoofed), VLCapErrorImageTimeout, "Failed to receive the first image"},
      {Url(refusing), VLCapErrorConnectFailed, "Invalid username and password"},
      {"elmo://", VLCapErrorDeviceNotFound, "Invalid hostname"},
  };
  Elmo4 reader({}, kQuick);
  // No more than before: a sanitizer check on another thread can hold a pipe for a moment, also
  // while `before` is counted.
  const int before = OpenDescriptors();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto error = Raised([&] { reader.connect(UrlOption(c.url)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, c.number);
    EXPECT_EQ(error->text, c.text);
    EXPECT_FALSE(reader.Connected());
    EXPECT_TRUE(Eventually([&] { return OpenDescriptors() <= before; })) << OpenDescriptors() << " open, " << before << " before";
  }
}

TEST(Elmo4, SpoofedDatagramsAreIgnored) {
  FakeElmoCamera camera;
  camera.SetStream({{FakeElmoCamera::ImagePacket("spoofed"), true}, {FakeElmoCamera::ImagePacket("real")}});
  Elmo4 reader({}, kQuick);
  ASSERT_TRUE(reader.connect(UrlOption(Url(camera))));
  EXPECT_EQ(Text(reader.JpgData()), "real");
}

TEST(Elmo4, SilenceEndsTheStream) {
  FakeElmoCamera camera;
  camera.SetStream({{FakeElmoCamera::ImagePacket("only")}});
  Elmo4 reader({}, kQuick);
  EXPECT_EQ(Raised([&] { reader.JpgData(); })->number, VLCapErrorNotConnected);
  ASSERT_TRUE(reader.connect(UrlOption(Url(camera))));
  EXPECT_TRUE(Eventually([&] { return !reader.Connected(); }));
  EXPECT_EQ(Raised([&] { reader.JpgData(); })->number, VLCapErrorNotConnected);
}

TEST(Elmo4, DisconnectAndReleaseActAtOnce) {
  FakeElmoCamera camera;
  camera.SetStream({{FakeElmoCamera::ImagePacket("only")}});
  const ElmoOptions patient{.receive = std::chrono::hours(1)};
  Elmo4 reader({}, patient);
  reader.Disconnect();  // not connected: sets nothing
  ASSERT_TRUE(reader.connect(UrlOption(Url(camera))));
  EXPECT_TRUE(reader.Connected());
  reader.Disconnect();
  EXPECT_TRUE(Eventually([&] { return !reader.Connected(); }));

  auto receiving = std::make_unique<Elmo4>(NetCaptureSettings{}, patient);
  ASSERT_TRUE(receiving->connect(UrlOption(Url(camera))));
  receiving.reset();  // a hang here fails by the test time-out
}

}  // namespace
}  // namespace vorlane::netcapture
