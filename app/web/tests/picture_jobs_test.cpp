// Large pictures are made by workers within limits per client address and in all, once per frame
// and size and quality however many ask, while pages are served at once.
#include "app/web/tests/web_fixture.h"
#include "imaging/intel_jpeg_library.h"

namespace vorlane::test {
namespace {

class PictureJobsTest : public WebServerFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame_.Create(640, 480));
    frame_.RandomiseBits(false);
    manualWorkers_ = true;
    Started();
  }
  // The polled picture of that size asked on the socket from the address.
  std::string Ask(int32_t socket, const std::string& address, int width, int height, int quality = 75) {
    bridge_->addresses[socket] = address;
    return Get("/image.jpg?width=" + std::to_string(width) + "&height=" + std::to_string(height) +
                   "&quality=" + std::to_string(quality),
               "", socket);
  }
  std::string Sent(int32_t socket) {
    const auto reply = bridge_->replies.find(socket);
    return reply == bridge_->replies.end() ? "<none>" : std::string(AsText(reply->second));
  }
  static std::pair<int32_t, int32_t> JpegSize(const std::string& reply) {
    DIBSection decoded;
    EXPECT_TRUE(LoadJPGFromBytes(decoded, ToBytes(Body(reply))));
    return {decoded.Width(), decoded.Height()};
  }
};

TEST_F(PictureJobsTest, LargePicturesAreLimitedPerAddressAndInAllWhilePagesGoOn) {
  EXPECT_EQ(Ask(1, "10.0.0.1", 400, 300), "<none>");
  EXPECT_EQ(Ask(2, "10.0.0.1", 401, 300), "<none>");
  EXPECT_EQ(StatusLine(Ask(3, "10.0.0.1", 402, 300)), "HTTP/1.0 503 Service Unavailable");
  EXPECT_EQ(Ask(4, "10.0.0.2", 403, 300), "<none>");
  EXPECT_EQ(Ask(5, "10.0.0.3", 404, 300), "<none>");
  EXPECT_EQ(StatusLine(Ask(6, "10.0.0.4", 405, 300)), "HTTP/1.0 503 Service Unavailable");
  EXPECT_EQ(bridge_->deferred, (std::vector<int32_t>{1, 2, 4, 5}));
  // Pages and small pictures do not wait for the workers.
  EXPECT_EQ(Status(Get("/index.htm", "", 8)), 200);
  EXPECT_EQ(JpegSize(Ask(9, "10.0.0.1", 160, 120)), std::make_pair(160, 120));
  EXPECT_EQ(server_->ImageCount, 1);

  workers_->RunAll();
  const std::pair<int32_t, std::pair<int32_t, int32_t>> made[] = {
      {1, {400, 300}}, {2, {401, 300}}, {4, {403, 300}}, {5, {404, 300}}};
  for (const auto& [socket, size] : made) {
    EXPECT_EQ(StatusLine(Sent(socket)), "HTTP/1.0 200 OK") << socket;
    EXPECT_NE(Sent(socket).find("Content-Type: image/jpeg\r\n"), std::string::npos) << socket;
    EXPECT_EQ(JpegSize(Sent(socket)), size) << socket;
  }
  EXPECT_EQ(server_->ImageCount, 5);
  // Once made, the address may ask again.
  EXPECT_EQ(Ask(10, "10.0.0.1", 402, 300), "<none>");
}

TEST_F(PictureJobsTest, OneSizeAndQualityIsMadeOncePerFrame) {
  // Three asks of one picture from one address are one making, beyond the address's limit.
  for (int32_t socket = 1; socket <= 3; ++socket) EXPECT_EQ(Ask(socket, "10.0.0.1", 800, 600), "<none>");
  EXPECT_EQ(workers_->handed, 1);
  workers_->RunAll();
  EXPECT_EQ(Sent(1), Sent(2));
  EXPECT_EQ(Sent(1), Sent(3));
  EXPECT_EQ(JpegSize(Sent(1)), std::make_pair(800, 600));
  // Kept for the rest of the frame; another quality is another picture.
  EXPECT_EQ(Ask(4, "10.0.0.2", 800, 600), Sent(1));
  EXPECT_EQ(Ask(5, "10.0.0.2", 800, 600, 40), "<none>");
  EXPECT_EQ(workers_->handed, 2);
  // A new frame is made again.
  SendFrame();
  EXPECT_EQ(Ask(6, "10.0.0.2", 800, 600), "<none>");
  EXPECT_EQ(workers_->handed, 3);
}

TEST_F(PictureJobsTest, WithATimerTheBusyReplyIsHeldForASecond) {
  server_.reset();
  manualTimer_ = true;
  Started();
  EXPECT_EQ(Ask(1, "10.0.0.1", 400, 300), "<none>");
  EXPECT_EQ(Ask(2, "10.0.0.1", 401, 300), "<none>");
  EXPECT_EQ(Ask(3, "10.0.0.1", 402, 300), "<none>");
  EXPECT_EQ(bridge_->deferred, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(workers_->handed, 2);
  clock_.Advance(std::chrono::milliseconds(900));
  timer_->Fire();
  EXPECT_EQ(Sent(3), "<none>");
  clock_.Advance(std::chrono::milliseconds(100));
  timer_->Fire();
  EXPECT_EQ(StatusLine(Sent(3)), "HTTP/1.0 503 Service Unavailable");
  EXPECT_NE(Sent(3).find("\r\nRetry-After: 1\r\n"), std::string::npos);
  EXPECT_FALSE(timer_->Enabled());
}

TEST_F(PictureJobsTest, APictureMadeAfterTheServerStoppedGoesNowhere) {
  EXPECT_EQ(Ask(1, "10.0.0.1", 800, 600), "<none>");
  server_->StopServer();
  ASSERT_TRUE(server_->StartServer());
  workers_->RunAll();
  // Socket 1 of the new server is another client.
  EXPECT_EQ(Sent(1), "<none>");
}

}  // namespace
}  // namespace vorlane::test
