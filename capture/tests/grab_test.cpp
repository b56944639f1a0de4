#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "capture/tests/capture_test_support.h"
#include "testpeers/scripted_http_server.h"

namespace vorlane {
namespace {

using testing::ControlFixture;
using testing::TempFolder;
using testpeers::HttpScript;
using testpeers::ScriptedHttpServer;

const char* const kProgram = "C:\\Program Files\\Vorlane\\Vorlane.exe";

class CaptureGrab : public ControlFixture {
 protected:
  // Connects the network source to the address; the grab's result.
  bool Grab(const std::string& url) {
    if (control_->Driver() != "Network device") return control_->Connect("Network device", "URL=" + url);
    control_->Disconnect();
    return control_->Connect("Network device", "URL=" + url);
  }

  TempFolder folder_;
  ScriptedHttpServer server_;
};

TEST_F(CaptureGrab, FailureTable) {
  const std::string jpeg = folder_.Write("good.jpg", testing::HalfWhiteJpeg(64, 48));
  server_.Play("/missing.jpg", HttpScript::Reply("HTTP/1.1 404 Not Found"));
  server_.Play("/empty.jpg", HttpScript::Reply("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}));
  server_.Play("/cam.jpg", HttpScript::Reply("HTTP/1.1 200 OK", {}, std::string(AsText(testing::HalfWhiteJpeg(32, 24)))));
  uint16_t closedPort = 0;
  {
    ScriptedHttpServer gone;
    closedPort = gone.Port();
  }
  struct Case {
    std::string url;
    bool result;
    std::string error;
  };
  const Case cases[] = {
      {server_.Url("/cam.jpg"), true, ""},
      {server_.Url("/missing.jpg"), false, "Error requesting resource: 404 Not Found"},
      {server_.Url("/empty.jpg"), false, ""},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/cam.jpg", false,
       "Error requesting resource: Connection failed"},
      {"HTTP://127.0.0.1:" + std::to_string(server_.Port()) + "/cam.jpg", true, ""},
      {jpeg, true, ""},
      {folder_ / "absent.jpg", false, "Error reading file: " + (folder_ / "absent.jpg") + " does not exist"},
      {folder_.Path(), false, "Error reading file: " + folder_.Path() + " cannot be read"},
      {"", false, "Error reading file: no address was given"},
      {"192.168.0.20/snap.jpg", false,
       "Error reading file: \"192.168.0.20/snap.jpg\" is no camera address (they start with http://, mjpg://, "
       "aviosys:// or elmo://) and no file"},
      {"admin:secret@192.168.0.20/snap.jpg", false,
       "Error reading file: \"****@192.168.0.20/snap.jpg\" is no camera address (they start with http://, "
       "mjpg://, aviosys:// or elmo://) and no file"},
      {folder_.Write("empty.jpg", {}), false, "Error decoding image"},
      {folder_.Write("short.jpg", {0xFF, 0xD8}), false, "Error decoding image"},
      {folder_.Write("text.jpg", ToBytes("not a picture at all")), false, "Error decoding image"},
      {folder_.Write("damaged.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F'}), false, "Error decoding image"},
      {folder_.Write("gif.jpg", ToBytes("GIF89a broken")), false, "Error decoding image"},
      {folder_.Write("huge.jpg", testing::JpegHeaderOnly(40000, 40000)), false, "Error decoding image"},
      {folder_.Write("64mp.jpg", testing::JpegHeaderOnly(10000, 10000)), false, "Error decoding image"},
      {folder_.Write("pic.gif", testing::HalfWhiteGif(20, 10)), true, ""},
      {folder_.Write("pic.bmp", testing::HalfWhiteBmp(20, 10)), true, ""},
      {std::string("res://") + kProgram + "/10/300", true, ""},
      {std::string("RES://") + kProgram + "/10/301", true, ""},
      {"Res:///usr/bin/vorlane/10/300", true, ""},
      {std::string("res://") + kProgram + "/10/999", false, ""},
      {"res://10/300", false, "Error reading resource"},
      {"res://vorlane/ten/300", false, "Error reading resource"},
      {"res://vorlane/10/99999", false, "Error reading resource"},
  };
  for (const Case& c : cases) {
    const auto before = control_->Picture();
    EXPECT_EQ(Grab(c.url), c.result) << c.url;
    EXPECT_EQ(control_->LastError(), c.error) << c.url;
    if (!c.result) {
      EXPECT_EQ(control_->Picture(), before) << c.url;  // the last picture survives
    } else {
      EXPECT_NE(control_->Picture(), before) << c.url;
    }
  }
  EXPECT_EQ(control_->Picture()->Width(), 352);  // the last good grab: a built-in picture
}

TEST_F(CaptureGrab, FlipTurnsJpegsOnly) {
  const std::string jpeg = folder_.Write("pic.jpg", testing::HalfWhiteJpeg(64, 48));
  const std::string gif = folder_.Write("pic.gif", testing::HalfWhiteGif(64, 48));
  const std::string bmp = folder_.Write("pic.bmp", testing::HalfWhiteBmp(64, 48));
  ASSERT_TRUE(Grab(jpeg));
  EXPECT_LT(testing::TopLeftBlue(*control_->Picture()), 40);
  control_->Flip(FlipHorizontally);
  ASSERT_TRUE(control_->GetFrame());
  EXPECT_GT(testing::TopLeftBlue(*control_->Picture()), 215);
  control_->Flip(FlipBoth);
  ASSERT_TRUE(control_->GetFrame());
  EXPECT_GT(testing::TopLeftBlue(*control_->Picture()), 215);
  for (const std::string& path : {gif, bmp}) {
    ASSERT_TRUE(Grab(path)) << path;
    EXPECT_EQ(testing::TopLeftBlue(*control_->Picture()), 0) << path;
  }
}

TEST_F(CaptureGrab, ResizeFollowsTheVideoSize) {
  const std::string small = folder_.Write("small.jpg", testing::HalfWhiteJpeg(64, 48));
  const std::string other = folder_.Write("other.jpg", testing::HalfWhiteJpeg(64, 48));
  const std::string large = folder_.Write("large.jpg", testing::HalfWhiteJpeg(160, 120));
  ASSERT_TRUE(control_->Connect("Network device", "URL=" + small));
  // The grab's size check (layout, then the change), then Connect's own layout.
  EXPECT_EQ(TakeResizes(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(control_->VideoWidth(), 64);
  EXPECT_EQ(control_->VideoHeight(), 48);
  ASSERT_TRUE(control_->GetFrame());
  EXPECT_TRUE(TakeResizes().empty());
  // The last size survives Disconnect and Connect.
  control_->Disconnect();
  ASSERT_TRUE(control_->Connect("Network device", "URL=" + other));
  EXPECT_EQ(TakeResizes(), std::vector<bool>{false});
  ASSERT_TRUE(control_->Connect("Network device", "URL=" + large));
  EXPECT_EQ(TakeResizes(), (std::vector<bool>{false, true, false}));
  // A failed grab keeps the picture, so nothing changes.
  ASSERT_FALSE(control_->Connect("Network device", "URL=" + (folder_ / "absent.jpg")));
  EXPECT_TRUE(TakeResizes().empty());
}

TEST_F(CaptureGrab, AutoSizeFitsTheControlToTheVideo) {
  const std::string jpeg = folder_.Write("pic.jpg", testing::HalfWhiteJpeg(160, 120));
  ASSERT_TRUE(control_->Connect("Network device", "URL=" + jpeg));
  control_->show();
  control_->resize(400, 300);
  EXPECT_EQ(control_->Frame()->geometry(), QRect(0, 0, 400, 300));
  TakeResizes();
  control_->AutoSize(true);
  EXPECT_EQ(control_->Frame()->contentsRect().size(), QSize(160, 120));
  EXPECT_EQ(control_->size(), control_->Frame()->size());
  EXPECT_EQ(TakeResizes(), std::vector<bool>{false});  // once, not again for the resize it made
}

TEST_F(CaptureGrab, BuiltInPictureSource) {
  ASSERT_TRUE(control_->Connect("Error", std::string("lasturl=http://a/b|URL=res://") + kProgram + "/10/300"));
  EXPECT_EQ(control_->Driver(), "Error");
  EXPECT_EQ(control_->VideoWidth(), 352);
  EXPECT_EQ(control_->VideoHeight(), 288);
  EXPECT_EQ(control_->Parameters(), "");
  const auto picture = control_->Picture();
  EXPECT_EQ(control_->Frame()->Shown(), picture);
  EXPECT_TRUE(control_->GetFrame());
  EXPECT_EQ(control_->Picture(), picture);

  EXPECT_FALSE(control_->Connect("Error", "URL=res://x/10/999"));
  EXPECT_EQ(control_->Driver(), "Error");
  EXPECT_TRUE(control_->GetFrame());  // grabs of the built-in source always succeed
}

TEST_F(CaptureGrab, NoSourceGrabsNothing) {
  EXPECT_FALSE(control_->GetFrame());
  EXPECT_EQ(control_->LastError(), "");
  EXPECT_EQ(control_->VideoWidth(), 0);
}

TEST_F(CaptureGrab, PrefetchFrameRaisesGotFrame) {
  const std::string jpeg = folder_.Write("pic.jpg", testing::HalfWhiteJpeg(64, 48));
  ASSERT_TRUE(control_->Connect("Network device", "URL=" + jpeg));
  std::vector<bool> results;
  QEventLoop loop;
  QObject::connect(control_.get(), &VLFramix::GotFrame, &loop, [&](bool success) {
    results.push_back(success);
    loop.quit();
  });
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a safety net, never the expected path
  control_->PrefetchFrame();
  EXPECT_TRUE(control_->FetchTimer()->isActive());
  loop.exec();
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_FALSE(control_->FetchTimer()->isActive());
}

TEST_F(CaptureGrab, HttpRequestsCarryTheControlsAgent) {
  server_.Play("/cam.jpg", HttpScript::Reply("HTTP/1.1 200 OK", {}, "x"));
  EXPECT_FALSE(Grab(server_.Url("/cam.jpg")));
  ASSERT_TRUE(server_.WaitForRequests(1));
  EXPECT_EQ(server_.Requests()[0].method, "GET");
  EXPECT_EQ(server_.Requests()[0].Header("User-Agent"), "Vorlane HTTP Client");
}

}  // namespace
}  // namespace vorlane
