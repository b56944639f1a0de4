/*
 * Checks what callers see when a camera fails, is unreachable or asks for a password. A failed
 * connection during Connect gives false, while the same failure during a command raises a numbered
 * ComError. An HTTP error status is no exception, just a false result. In the cases that compare
 * it, the stored position stays as it was before the failed command.
 */
#include <gtest/gtest.h>

#include <optional>

#include "httpclient/tests/client_test_support.h"
#include "platform/core/errors.h"
#include "ptz/tests/fake_camera.h"

namespace vorlane::ptz::testing {
namespace {

// Gives the number of the ComError raised, or nothing when the call returns, so a comparison with
// a number also fails if no error was raised. Other exceptions pass through.
std::optional<long> RaisedNumber(const std::function<void()>& call) {
  try {
    call();
  } catch (const ComError& error) {
    return error.number;
  }
  return std::nullopt;
}

TEST(ErrorPaths, RefusedPortConnectsOnlyToshiba) {
  // A port on which nothing listens, so connections are refused at once.
  const std::string address = "127.0.0.1:" + std::to_string(vorlane::testing::ClosedPort());
  const std::pair<const char*, bool> cases[] = {
      {"VLPTZ.Axis", false}, {"VLPTZ.Elmo", false},  {"VLPTZ.Elmo4", false},
      {"VLPTZ.Panasonic", false}, {"VLPTZ.Sony", false}, {"VLPTZ.Toshiba", true},
  };
  for (const auto& [progId, connects] : cases) {
    auto device = MakeDriver(progId);
    EXPECT_EQ(device->Connect(OptionsFor(address)), connects) << progId;
  }
  auto toshiba = MakeDriver("VLPTZ.Toshiba");
  // Toshiba connects even without a camera, which makes it the driver whose first command meets
  // the refused connection.
  ASSERT_TRUE(toshiba->Connect(OptionsFor(address)));
  const float pan = toshiba->Pan();
  const float tilt = toshiba->Tilt();
  EXPECT_EQ(RaisedNumber([&] { toshiba->MoveTo(0, 0); }), 13104);
  EXPECT_EQ(toshiba->Pan(), pan);
  EXPECT_EQ(toshiba->Tilt(), tilt);
}

TEST(ErrorPaths, EmptyAddressAndBadOptions) {
  FakeCamera camera;
  auto device = MakeDriver("VLPTZ.Toshiba");
  EXPECT_FALSE(device->Connect(OptionsFor("")));
  EXPECT_FALSE(device->Connect({}));
  const Bytes garbage = {'n', 'o', 't', ' ', 'a', ' ', 's', 'e', 't'};
  // Missing options or an empty address merely fail to connect, but bytes that are not a property
  // set raise 380.
  EXPECT_EQ(RaisedNumber([&] { device->Connect(garbage); }), 380);
  EXPECT_TRUE(camera.Requests().empty());
}

TEST(ErrorPaths, BrokenRepliesRaiseAndKeepThePosition) {
  FakeCamera camera;
  camera.Play("/axis-cgi/com/ptz.cgi", Ok("pan=3\ntilt=4\n"));
  auto device = MakeDriver("VLPTZ.Axis");
  ASSERT_TRUE(device->Connect(OptionsFor(camera.Address())));
  // Announces 10 bytes but delivers 3, so the reply breaks off in the body (13106); the next
  // script breaks off before any reply (13104).
  camera.Play("/axis-cgi/com/ptz.cgi", HttpScript().SendHead("HTTP/1.1 200 OK", {"Content-Length: 10"}).Send("abc"));
  EXPECT_EQ(RaisedNumber([&] { device->MoveTo(10, 10); }), 13106);
  camera.Play("/axis-cgi/com/ptz.cgi", HttpScript());  // closes without answering
  EXPECT_EQ(RaisedNumber([&] { device->MoveTo(10, 10); }), 13104);
  // Still the 3 and 4 of the connecting reply, as a move that raises must not store its target.
  EXPECT_EQ(device->Pan(), 3);
  EXPECT_EQ(device->Tilt(), 4);
}

TEST(ErrorPaths, ACameraThatNeverAnswersIsNotConnected) {
  FakeCamera camera;
  camera.Play("/axis-cgi/com/ptz.cgi", HttpScript().Stall());
  // The short time-outs keep the wait for the stalled reply brief; running into them makes Connect
  // return false instead of raising.
  auto device = MakeDriver("VLPTZ.Axis", kSilentCamera);
  EXPECT_FALSE(device->Connect(OptionsFor(camera.Address())));
}

TEST(ErrorPaths, ErrorStatusesAreFailedRequests) {
  for (const char* status : {"HTTP/1.1 401 Unauthorized", "HTTP/1.1 404 Not Found", "HTTP/1.1 500 Internal Server Error"}) {
    SCOPED_TRACE(status);
    RunCase({"probe", "VLPTZ.Axis", {}, {{{{"/axis-cgi/com/ptz.cgi", Status(status, "error page")}}, Connect(), false}},
             {"GET /axis-cgi/com/ptz.cgi?&query=position"}, 0, 0, 287});
    // The zoom step plays no script, so the error status still answers it. Pan stays 1 from the
    // probe, not the 10 asked for.
    RunCase({"command", "VLPTZ.Axis", {},
             {{{{"/axis-cgi/com/ptz.cgi", Ok("pan=1\n")}}, Connect(), true},
              {{{"/axis-cgi/com/ptz.cgi", Status(status, "error page")}}, MoveTo(10, 10), false},
              {{}, ZoomCall(ZoomIn), false}},
             {"GET /axis-cgi/com/ptz.cgi?&query=position", "GET /axis-cgi/com/ptz.cgi?&pan=10&tilt=10",
              "GET /axis-cgi/com/ptz.cgi?&rzoom=1000"},
             1, 0, 287});
    // The x of 3225 is half the width, 2225, plus 1000 for 10 degrees; the y of 1668 is half the
    // height, 1668.5, rounded to even.
    RunCase({"panasonic command", "VLPTZ.Panasonic", {},
             {{{{"/Get", Ok("ModelName:BL-C10\r\n")}, {"/nphControlCamera", Status(status)}}, Connect(), true},
              {{}, MoveTo(10, 0), false}},
             {"GET /Get?Func=Model&Kind=1", "GET /Get?Func=Pan&Kind=1", "GET /Get?Func=Tilt&Kind=1",
              "GET /nphControlCamera?Width=4450&Height=3337&Direction=Direct&NewPosition.x=3225&NewPosition.y=1668"},
             0, 0, 267});
  }
}

TEST(ErrorPaths, AddressCredentialsReachTheCamera) {
  FakeCamera camera;
  camera.Play("/axis-cgi/com/ptz.cgi", Ok("pan=1\n").RequireBasic("user", "pw"));
  auto device = MakeDriver("VLPTZ.Axis");
  EXPECT_TRUE(device->Connect(OptionsFor("user:pw@" + camera.Address())));
  EXPECT_TRUE(device->MoveTo(2, 0));
  EXPECT_EQ(device->Pan(), 2);
  const auto requests = camera.Requests();
  ASSERT_FALSE(requests.empty());
  // The Base64 form of "user:pw", taken from the part of the address before the "@".
  EXPECT_EQ(requests.back().Header("Authorization"), "Basic dXNlcjpwdw==");
  // The credentials belong in the header alone and must not turn up in a request target.
  for (const auto& request : requests) EXPECT_EQ(request.target.find('@'), std::string::npos) << request.target;

  auto wrong = MakeDriver("VLPTZ.Axis");
  EXPECT_FALSE(wrong->Connect(OptionsFor("user:bad@" + camera.Address())));
}

}  // namespace
}  // namespace vorlane::ptz::testing
