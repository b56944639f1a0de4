/*
 * Runs the headless engine over a folder of frames or a made-up scene and reports what each
 * detection tick did. The engine gets its detection timer and motion detector wrapped, so that a
 * tick passes through BeforeTick, which notes the counters, then the engine's handler, then
 * AfterTick, which prints what changed. Run starts the engine and sits in a Qt event loop until
 * the tick limit, the time limit or a lost source ends it. The stills folder is then read back
 * from disk for the summary.
 */
#include "app/replay/replay_session.h"

#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/engine/sources/folder_frame_source.h"
#include "app/engine/sources/synthetic_frame_source.h"
#include "app/engine/stills/still_name.h"
#include "app/replay/headless_engine.h"
#include "app/replay/stills_on_disk.h"
#include "app/engine/seams/motion_detector.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

constexpr int32_t kSceneWidth = 320;
constexpr int32_t kSceneHeight = 240;

// An engine timer that tells the harness before and after each tick it runs.
class ObservedTimer final : public EngineTimer {
 public:
  ObservedTimer(std::unique_ptr<EngineTimer> inner, std::function<void()> before, std::function<void()> after)
      : inner_(std::move(inner)), before_(std::move(before)), after_(std::move(after)) {
    // A handler assigned to this object's Tick runs between the two observers. Tick is looked up
    // at each firing, so one set after construction still runs, and with none set the observers
    // are called alone.
    inner_->Tick = [this] {
      before_();
      if (Tick) Tick();
      after_();
    };
  }
  void SetInterval(std::chrono::milliseconds interval) override { inner_->SetInterval(interval); }
  std::chrono::milliseconds Interval() const override { return inner_->Interval(); }
  void SetEnabled(bool enabled) override { inner_->SetEnabled(enabled); }
  bool Enabled() const override { return inner_->Enabled(); }

 private:
  std::unique_ptr<EngineTimer> inner_;
  std::function<void()> before_;
  std::function<void()> after_;
};

// The motion library, remembering what its last comparison found.
class ReportingDetector final : public MotionDetector {
 public:
  bool Available() const override { return library_.Available(); }
  std::string Unavailable() const override { return library_.Unavailable(); }
  int32_t Motion(const MotionFrame& frame, int32_t blockSize, int32_t stepSize, int32_t& threshold,
                 int32_t markColour, int32_t mapFlag, int32_t& blocksChecked, int64_t& sumX, int64_t& sumY,
                 std::span<const uint8_t> maskBlocks, std::span<uint8_t> previousValues,
                 std::span<uint32_t> mapCounters) override {
    moving = library_.Motion(frame, blockSize, stepSize, threshold, markColour, mapFlag, blocksChecked, sumX, sumY,
                             maskBlocks, previousValues, mapCounters);
    checked = blocksChecked;
    return moving;
  }
  int32_t MotionGrid(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize, int32_t& cols,
                     int32_t& rows) override {
    return library_.MotionGrid(width, height, blockSize, stepSize, cols, rows);
  }
  int32_t MotionBlockMask(int32_t width, int32_t height, int32_t blockSize, int32_t stepSize,
                          std::span<const MotionRect> rects, std::span<uint8_t> maskBlocks) override {
    return library_.MotionBlockMask(width, height, blockSize, stepSize, rects, maskBlocks);
  }

  int32_t moving = -1;  // -1: no comparison ran
  int32_t checked = 0;

 private:
  LibraryMotionDetector library_;
};

// A frames folder wins over the synthetic kind, which has a default and so cannot show by itself
// whether it was chosen.
std::unique_ptr<FrameSource> MakeSource(const ReplayOptions& options) {
  if (!options.framesFolder.empty()) return std::make_unique<FolderFrameSource>(options.framesFolder);
  return std::make_unique<SyntheticFrameSource>(SyntheticScene{
      .width = kSceneWidth, .height = kSceneHeight, .movingBox = options.synthetic == SyntheticKind::MovingBox});
}

class Replay {
 public:
  Replay(const ReplayOptions& options, std::ostream& out)
      : options_(options), out_(out), source_(MakeSource(options)), headless_(MakeSetup()) {
    Settings& s = headless_.AppSettings();
    s.DetectionMode = static_cast<int32_t>(options.mode);
    if (options.delayMilliseconds) s.MainDetectDelay = *options.delayMilliseconds;
    if (options.intervalSeconds) s.DetectionTimelapseInterval = *options.intervalSeconds;
  }

  int Run(std::ostream& err) {
    if (!MakePath(options_.workFolder)) {
      err << "vorlane-replay: cannot make the working folder " << options_.workFolder << "\n";
      return 1;
    }
    // A missing motion library only earns a warning: the run goes on and still prints its ticks.
    if (options_.mode == ReplayMode::Motion && !detector_.Available())
      err << "vorlane-replay: " << detector_.Unavailable() << "; no frame will show motion\n";
    std::string error;
    if (!headless_.Start(error)) {
      err << "vorlane-replay: " << error << "\n";
      return 1;
    }
    // The fraction survives as whole milliseconds, so 2.5 seconds fires after 2500. With loop_ as
    // the context object the callback cannot outlive the loop.
    if (options_.seconds)
      QTimer::singleShot(static_cast<int>(*options_.seconds * 1000), &loop_, [this] { loop_.quit(); });
    loop_.exec();
    headless_.TheEngine().DetectTimer().SetEnabled(false);
    PrintSummary();
    return lost_ ? 1 : 0;
  }

 private:
  // Called from the constructor's initialiser list, after source_ and detector_ exist but before
  // loop_ and the counters do. The timer callbacks therefore only capture this here and touch
  // those members on a later tick.
  HeadlessEngineSetup MakeSetup() {
    Engine::Timers timers;
    timers.detect = std::make_unique<ObservedTimer>(
        MakeQtEngineTimer(std::chrono::milliseconds(200)), [this] { BeforeTick(); }, [this] { AfterTick(); });
    return {.workFolder = options_.workFolder,
            .capture = *source_,
            .detector = detector_,
            .clock = SystemClock::Instance(),
            .timers = std::move(timers)};
  }

  const FIFO& Recent() { return headless_.TheEngine().Context().Stills.RecentImages(); }
  std::string NewestStill() { return Recent().Item(Recent().Count() - 1); }

  void BeforeTick() {
    framesBefore_ = source_->FramesDelivered();
    motionCountBefore_ = headless_.TheEngine().State().MotionCount;
    newestBefore_ = NewestStill();
    // Goes back to -1 so that AfterTick can tell a comparison made in this tick from one left
    // over.
    detector_.moving = -1;
  }

  void AfterTick() {
    Engine& engine = headless_.TheEngine();
    std::string line = "tick " + std::to_string(++ticks_) + ": ";
    // An unchanged delivery count means that the tick got no new picture, and the source's last
    // error is given as the reason.
    if (source_->FramesDelivered() == framesBefore_) {
      line += "no frame (" + source_->LastError() + ")";
    } else {
      line += std::to_string(source_->VideoWidth()) + "x" + std::to_string(source_->VideoHeight());
      if (options_.mode == ReplayMode::Webcam) line += ", capture file " + headless_.AppSettings().WebcamCaptureFile;
    }
    if (detector_.moving >= 0) {
      // The verdict comes from the engine's motion counter, not from the block count, so a line
      // may read "5 of 300 blocks moving, quiet".
      line += ", " + std::to_string(detector_.moving) + " of " + std::to_string(detector_.checked) +
              " blocks moving, " + (engine.State().MotionCount != motionCountBefore_ ? "motion" : "quiet");
    }
    if (NewestStill() != newestBefore_) line += ", still " + NewestStill();
    out_ << line << "\n";
    if (!engine.State().Monitoring) {
      out_ << "monitoring stopped: the frame source was lost (" << source_->LastError() << ")\n";
      lost_ = true;
      loop_.quit();
    }
    // Ticks without a frame count towards the limit as well; quitting here ends Run's exec once
    // the tick returns.
    if (options_.ticks && ticks_ >= *options_.ticks) loop_.quit();
  }

  void PrintSummary() {
    std::vector<DayFolderContents> days = ReadStillsFolder(headless_.StillsFolder());
    // With no day folder an empty entry is made up for the current day, so that the summary still
    // has a line with 0 stills and 0 records.
    if (days.empty()) {
      days.emplace_back();
      days.back().name = StillStamp(OleNow(SystemClock::Instance())).substr(0, 6);
    }
    for (const DayFolderContents& day : days) {
      out_ << day.stills.size() << " stills in " << JoinPath(options_.workFolder, "Stills/" + day.name)
           << ", index.dat " << day.records.size() << " records\n";
    }
  }

  const ReplayOptions& options_;
  std::ostream& out_;
  // Declaration order matters: headless_ is built from source_ and detector_, so it comes after
  // them and is destroyed before them.
  std::unique_ptr<FrameSource> source_;
  ReportingDetector detector_;
  HeadlessEngine headless_;
  QEventLoop loop_;
  int64_t ticks_ = 0;
  int64_t framesBefore_ = 0;
  int32_t motionCountBefore_ = 0;
  std::string newestBefore_;
  bool lost_ = false;
};

}  // namespace

int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
  Replay replay(options, out);
  return replay.Run(err);
}

}  // namespace vorlane
