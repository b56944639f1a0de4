// The engine as it runs: the real motion library loaded by file name, real JPEG encoding and still
// files in a temporary working folder, frames from the synthetic scene, timers fired by hand on a
// fake clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <set>

#include "app/engine/sources/synthetic_frame_source.h"
#include "app/replay/headless_engine.h"
#include "app/replay/stills_on_disk.h"
#include "app/engine/seams/web_server.h"
#include "imaging/digital_signature.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

constexpr auto kTickInterval = std::chrono::milliseconds(200);
constexpr int kWebcam = 0, kTimelapse = 1, kMotion = 2;

// A web server whose stream send runs the given consumers.
class StreamingWebServer final : public WebServer {
 public:
  void CheckServer() override {}
  bool StartServer() override { return false; }
  void StopServer() override {}
  // The frame arguments are ignored: the hook stands in for the viewers and fetches the JPEG
  // itself. With no hook set a send does nothing.
  void SendMJPEGData(const DIBSection&, FrameJpeg&) override {
    if (send) send();
  }
  int32_t ViewerCount() override { return 0; }
  void AddBandwidthChunk(int64_t) override {}
  std::function<void()> send;
};

// execute gives the exit code, or a negative number when the program cannot be started or crashes,
// so a machine without djpeg fails the check rather than passing it.
bool DecodesWithDjpeg(const std::string& path) {
  return QProcess::execute("djpeg", {"-outfile", "/dev/null", QString::fromStdString(path)}) == 0;
}

class EngineEndToEnd : public ::testing::Test {
 protected:
  // 15 March 2026, 09:30:00 UTC.
  EngineEndToEnd() : clock_(std::chrono::system_clock::time_point(std::chrono::seconds(1773567000))) {}

  void Start(SyntheticScene scene, int mode) {
    source_ = std::make_unique<SyntheticFrameSource>(scene);
    Engine::Timers timers;
    auto detect = std::make_unique<ManualEngineTimer>(kTickInterval);
    // The raw pointer is taken before ownership moves into the engine's timers; the fixture needs
    // it to fire ticks by hand.
    detect_ = detect.get();
    timers.detect = std::move(detect);
    headless_ = std::make_unique<HeadlessEngine>(HeadlessEngineSetup{.workFolder = work_.path().toStdString(),
                                                                     .capture = *source_,
                                                                     .detector = detector_,
                                                                     .clock = clock_,
                                                                     .timers = std::move(timers),
                                                                     .web = &web_});
    Settings& s = headless_->AppSettings();
    s.DetectionMode = mode;
    // With the delay equal to the timer's interval, five ticks make one second on the fake clock.
    s.MainDetectDelay = static_cast<int32_t>(kTickInterval.count());
    std::string error;
    ASSERT_TRUE(headless_->Start(error)) << error;
  }

  // Fires the detection timer, lets the queued jobs run and moves the clock on by the delay.
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      // The order sets the times: a tick fires first and the clock moves afterwards, so tick n
      // runs at the start time plus (n - 1) delays. Queued work must run before the clock moves,
      // or it would see the next tick's time.
      detect_->Fire();
      QCoreApplication::processEvents();
      clock_.Advance(detect_->Interval());
    }
  }

  Engine& TheEngine() { return headless_->TheEngine(); }
  std::vector<DayFolderContents> Days() const { return ReadStillsFolder(headless_->StillsFolder()); }

  // Every still has its record and the other way round; each decodes and carries a valid trailer.
  void ExpectWholeIndexedStills(const DayFolderContents& day) {
    // Equal sizes mean that the index ends on a whole record, since ReadDayFolder drops a partial
    // one.
    EXPECT_EQ(day.indexBytes, day.records.size() * IndexRecordSize);
    // Names rebuilt from the records are compared with the files as sets, so a gap on either side
    // fails.
    std::set<std::string> named;
    for (const IndexRecord& record : day.records) named.insert(StillNameOfRecord(day.name, record));
    EXPECT_EQ(named, std::set<std::string>(day.stills.begin(), day.stills.end()));
    const std::string& guid = headless_->AppSettings().MainGUID;
    for (const std::string& still : day.stills) {
      const std::string path = JoinPath(headless_->StillsFolder(), day.name + "/" + still);
      EXPECT_TRUE(DecodesWithDjpeg(path)) << still;
      std::string trailer;
      ASSERT_TRUE(ReadSignature(path, trailer)) << still;
      EXPECT_EQ(trailer.substr(0, guid.size()), guid);
      // The trailer is MainGUID followed by 14 more characters.
      EXPECT_EQ(trailer.size(), guid.size() + 14) << trailer;
    }
  }

  // Members are destroyed from the bottom up: the engine goes before the source, web server,
  // detector and clock that it was given, and the temporary folder goes last.
  QTemporaryDir work_;
  FakeClock clock_;
  LibraryMotionDetector detector_{VORLANE_MOTION_FILE};
  StreamingWebServer web_;
  std::unique_ptr<SyntheticFrameSource> source_;
  std::unique_ptr<HeadlessEngine> headless_;
  ManualEngineTimer* detect_ = nullptr;
};

TEST_F(EngineEndToEnd, AMovingBoxTriggersAndLeavesIndexedStills) {
  ASSERT_TRUE(detector_.Available()) << detector_.Unavailable();
  Start({.width = 320, .height = 240, .movingBox = true}, kMotion);
  Tick(20);

  // The first frame only fills the comparison; every later one sees the box move.
  EXPECT_EQ(TheEngine().State().MotionCount, 19);
  const std::vector<DayFolderContents> days = Days();
  ASSERT_EQ(days.size(), 1u);
  // One still is kept for each motion tick: 20 ticks less the first make 19.
  EXPECT_EQ(days[0].stills.size(), 19u);
  ExpectWholeIndexedStills(days[0]);
  // The list holds the newest still last, as day folder and file name; the last name in sorted
  // order is the newest too.
  const FIFO& recent = TheEngine().Context().Stills.RecentImages();
  EXPECT_EQ(recent.Item(recent.Count() - 1), days[0].name + "/" + days[0].stills.back());
}

TEST_F(EngineEndToEnd, ANoisyStillSceneLeavesNoStills) {
  Start({.width = 320, .height = 240, .noise = 3}, kMotion);
  Tick(30);
  // The noise changes pixels on each frame, yet must not count as motion; without motion not even
  // a day folder appears.
  EXPECT_EQ(TheEngine().State().MotionCount, 0);
  EXPECT_TRUE(Days().empty());
}

TEST_F(EngineEndToEnd, TimelapseSavesOnTheFirstTickThenOncePerInterval) {
  Start({.width = 160, .height = 120}, kTimelapse);
  // Set after Start but before the first tick, so the engine has to read the interval while it
  // runs.
  headless_->AppSettings().DetectionTimelapseInterval = 2;
  Tick();
  ASSERT_EQ(Days().size(), 1u);
  EXPECT_EQ(Days()[0].records.size(), 1u) << "the first tick saves";
  // Tick 1 runs at 0 seconds, tick 11 at 2 and tick 21 at 4; tick 26, the last, runs at 5 seconds,
  // short of the next still at 6.
  Tick(25);  // 5.2 seconds in all: stills at 0, 2 and 4 seconds

  const std::vector<DayFolderContents> days = Days();
  ASSERT_EQ(days.size(), 1u);
  ASSERT_EQ(days[0].records.size(), 3u);
  ExpectWholeIndexedStills(days[0]);
  const auto secondOf = [](const IndexRecord& r) { return r.hour * 3600 + r.minute * 60 + r.second; };
  EXPECT_EQ(secondOf(days[0].records[1]) - secondOf(days[0].records[0]), 2);
  EXPECT_EQ(secondOf(days[0].records[2]) - secondOf(days[0].records[1]), 2);
}

TEST_F(EngineEndToEnd, WebcamModeRewritesTheCaptureFileAndSavesNoStills) {
  Start({.width = 160, .height = 120}, kWebcam);
  const std::string capture = headless_->AppSettings().WebcamCaptureFile;
  Bytes previous;
  for (int tick = 0; tick < 3; ++tick) {
    Tick();
    Bytes bytes;
    ASSERT_TRUE(ReadFileBytes(capture, bytes)) << "tick " << tick;
    // previous starts empty, so the first pass checks only that the file has content.
    EXPECT_NE(bytes, previous) << "each frame's noise differs, so each file does";
    EXPECT_TRUE(DecodesWithDjpeg(capture));
    previous = bytes;
  }
  std::string trailer;
  EXPECT_TRUE(ReadSignature(capture, trailer));
  std::vector<std::string> names;
  int32_t count = 0;
  int64_t total = 0;
  ListFiles(names, work_.path().toStdString(), "*", count, total);
  for (const std::string& name : names) EXPECT_TRUE(name == "webcam.jpg" || name.ends_with(".log")) << name;
  EXPECT_FALSE(FolderExists(headless_->StillsFolder()));
}

TEST_F(EngineEndToEnd, ATickWithAStillAndTwoStreamConsumersEncodesOnce) {
  Start({.width = 320, .height = 240, .movingBox = true}, kMotion);
  Tick();  // the first frame never triggers
  std::vector<Bytes> streamed;
  web_.send = [&] {
    for (int consumer = 0; consumer < 2; ++consumer)
      streamed.push_back(TheEngine().Context().Stills.CurrentFrameJpeg());
  };
  // Read after the first tick, so the difference covers the second tick alone.
  const int64_t before = TheEngine().Context().CurrentFrameJpeg.EncodeCount();
  Tick();

  EXPECT_EQ(TheEngine().State().MotionCount, 1);
  EXPECT_EQ(TheEngine().Context().CurrentFrameJpeg.EncodeCount() - before, 1);
  ASSERT_EQ(streamed.size(), 2u);
  EXPECT_EQ(streamed[0], streamed[1]);
  const std::vector<DayFolderContents> days = Days();
  ASSERT_EQ(days.size(), 1u);
  ASSERT_EQ(days[0].stills.size(), 1u);
  Bytes still;
  ASSERT_TRUE(ReadFileBytes(JoinPath(headless_->StillsFolder(), days[0].name + "/" + days[0].stills[0]), still));
  // The still is the streamed JPEG with the metadata block before its end marker.
  const size_t head = streamed[0].size() - 2;
  // A JPEG ends in a two-byte marker, so head counts the bytes before it. The still must be longer
  // than that, or std::equal would read past its end.
  ASSERT_GT(still.size(), head);
  EXPECT_TRUE(std::equal(streamed[0].begin(), streamed[0].begin() + static_cast<ptrdiff_t>(head), still.begin()));
}

}  // namespace
}  // namespace vorlane
