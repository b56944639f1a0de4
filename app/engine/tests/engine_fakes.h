// Recording fakes of the engine's seams. Every fake writes its calls into one shared call log, so a
// test can check the order of calls across seams.
#pragma once

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/seams/alert_jobs.h"
#include "app/engine/seams/timespan_recorder.h"
#include "app/engine/seams/capture_source.h"
#include "app/engine/seams/console_link.h"
#include "app/engine/engine_services.h"
#include "app/engine/seams/main_window_control.h"
#include "app/engine/seams/ptz_controller.h"
#include "app/engine/seams/recording.h"
#include "app/engine/seams/schedule_archive.h"
#include "app/engine/detection/triggers.h"
#include "app/engine/seams/web_server.h"
#include "imaging/dib_section.h"
#include "platform/core/errors.h"

namespace vorlane::testing {

using CallLog = std::vector<std::string>;

// Base of the fakes that report to the shared log. It keeps a reference and not a copy, so the log
// must outlive each fake, and entries from several fakes land in one vector in the order the calls
// were made. The fakes inherit it privately, so Record and Flag stay out of a test's reach while
// the inherited constructor stays public.
class RecordingFake {
 public:
  explicit RecordingFake(CallLog& log) : log_(log) {}

 protected:
  // Const, so that a const override could log as well; the vector is reached through a reference,
  // which const does not freeze.
  void Record(std::string call) const { log_.push_back(std::move(call)); }
  // Brings its own brackets, so a forced call reads "StartTimespan(true)". Tests compare whole
  // strings, so a change of this format changes the text they must expect.
  static std::string Flag(bool value) { return value ? "(true)" : "(false)"; }

 private:
  CallLog& log_;
};

class FakeRecording final : public Recording, RecordingFake {
 public:
  using RecordingFake::RecordingFake;
  bool failMonitorFeed = false;  // SaveMonitorFeed raises error 75
  void StartTimespan(bool force) override { Record("StartTimespan" + Flag(force)); }
  // Logs before it raises, so a save that fails still shows in the log as attempted.
  void SaveMonitorFeed(bool motion) override {
    Record("SaveMonitorFeed" + Flag(motion));
    if (failMonitorFeed) RaiseError(75, "Path/File access error");
  }
  void AddToPreRecordCache() override { Record("PreRecordCache.Add"); }
};

class FakeConsoleLink final : public ConsoleLink, RecordingFake {
 public:
  using RecordingFake::RecordingFake;
  // Set by the test and read by the two queries below, which log nothing. The log therefore holds
  // what the engine did and not what it asked.
  bool linked = false;
  bool onlyMotion = false;
  void SaveConsoleJpg(bool motion) override { Record("SaveConsoleJpg" + Flag(motion)); }
  void SignalConsoleTrigger() override { Record("SignalConsoleTrigger"); }
  void ProcessConsoleCommands() override { Record("ProcessConsoleCommands"); }
  void CheckConsoleLink() override { Record("CheckConsoleLink"); }
  bool ConsoleLinked() const override { return linked; }
  bool ConsoleOnlyMotion() const override { return onlyMotion; }
  void SetStoppedMarker(bool stopped) override { Record("SetStoppedMarker" + Flag(stopped)); }
};

class FakeScheduleArchive final : public ScheduleArchive, RecordingFake {
 public:
  using RecordingFake::RecordingFake;
  void CheckSchedule() override { Record("CheckSchedule"); }
  void CheckArchive() override { Record("CheckArchive"); }
  void CheckDiskSpace() override { Record("CheckDiskSpace"); }
};

class FakeAlertJobs final : public AlertJobs, RecordingFake {
 public:
  using RecordingFake::RecordingFake;
  void PlayAudioAlarm() override { Record("PlayAudioAlarm"); }
  void DialUpAndAlert() override { Record("DialUpAndAlert"); }
  // Reports success whatever the flag, as do the e-mail and upload jobs below; the flag shows only
  // in the log entry.
  bool RunProgramAlert(bool force) override {
    Record("RunProgramAlert" + Flag(force));
    return true;
  }
  bool SendEmailAlert(bool force) override {
    Record("SendEmailAlert" + Flag(force));
    return true;
  }
  bool UploadImages(bool force) override {
    Record("UploadImages" + Flag(force));
    return true;
  }
};

class FakePTZController final : public PTZController, RecordingFake {
 public:
  using RecordingFake::RecordingFake;
  // The answer to both Connected and StartController. Starting and stopping leave it as it is, so
  // a test that wants a successful start sets it beforehand, and one that wants a lost controller
  // clears it itself.
  bool connected = false;
  int32_t capabilities = 0;
  float pan = 0;
  float tilt = 0;
  void CheckController() override { Record("CheckController"); }
  bool StartController() override {
    Record("StartController");
    return connected;
  }
  void StopController() override { Record("StopController"); }
  bool Connected() const override { return connected; }
  int32_t Capabilities() const override { return capabilities; }
  void Move(int32_t direction, float angle) override {
    // std::to_string writes a float with six decimals, so direction 3 and angle 1.5 give
    // "Move(3,1.500000)". An expected entry needs all the zeros.
    Record("Move(" + std::to_string(direction) + "," + std::to_string(angle) + ")");
  }
  void Home() override { Record("Home"); }
  // Raises 5 with this text when set.
  std::string gotoPresetError;
  // The entry is written before the error is raised, so a refused preset is still seen as tried.
  // An empty text means the call succeeds.
  void GotoPreset(int32_t index) override {
    Record("GotoPreset(" + std::to_string(index) + ")");
    if (!gotoPresetError.empty()) RaiseError(5, gotoPresetError);
  }
  void NextPreset() override { Record("NextPreset"); }
  void SaveRealPreset(int32_t index) override { Record("SaveRealPreset(" + std::to_string(index) + ")"); }
  // The arguments hide the fields of the same names here: the entry shows what was asked for, and
  // the position that Pan and Tilt report stays as the test set it.
  void MoveFromCentre(int32_t pan, int32_t tilt) override {
    Record("MoveFromCentre(" + std::to_string(pan) + "," + std::to_string(tilt) + ")");
  }
  void Zoom(int32_t zoomLevel) override { Record("Zoom(" + std::to_string(zoomLevel) + ")"); }
  float Pan() const override { return pan; }
  float Tilt() const override { return tilt; }
};

// Writes frames of the size it was opened with; refuses others with 9.
class FakeTimespanRecorder final : public TimespanRecorder, RecordingFake {
 public:
  using RecordingFake::RecordingFake;
  // The size of the file last opened, taken from InitialiseAVI. Both are 0 before that, so a frame
  // with any real size is refused until a file has been opened.
  int32_t width = 0;
  int32_t height = 0;
  // Counts accepted frames over the life of the fake; opening another file does not start it
  // again. Written frames leave no entry in the call log, so this count is the way to check them.
  int framesWritten = 0;
  void SetCompressorOptions(const std::string&) override {}
  // Logs the name but not the size, and succeeds each time. The last two arguments are ignored.
  int32_t InitialiseAVI(const std::string& name, int16_t xRes, int16_t yRes, int16_t, int16_t) override {
    Record("InitialiseAVI(" + name + ")");
    width = xRes;
    height = yRes;
    return 0;
  }
  int32_t WriteBMPFromPtr(const DIBSection& frame) override {
    // Both dimensions must match the opened file. After opening at 64 by 48, a 64 by 50 frame
    // returns 19, sets the error text and leaves framesWritten alone. A later good frame does not
    // clear that text.
    if (frame.Width() != width || frame.Height() != height) {
      lastError_ = "Frame size differs from the file's";
      return 19;
    }
    ++framesWritten;
    return 0;
  }
  void CloseAVI() override { Record("CloseAVI"); }
  std::string LastError() const override { return lastError_; }

 private:
  std::string lastError_;
};

class FakeWebServer final : public WebServer, RecordingFake {
 public:
  using RecordingFake::RecordingFake;
  bool failSend = false;  // SendMJPEGData raises error 5
  void CheckServer() override { Record("CheckServer"); }
  // Reports that the server did not start, and leaves no log entry, unlike StopServer.
  bool StartServer() override { return false; }
  void StopServer() override { Record("StopServer"); }
  // The frame and encoding the last SendMJPEGData was handed.
  const DIBSection* sentFrame = nullptr;
  // Points at the caller's own object, as sentFrame does; neither is a copy. A test may compare
  // addresses, but may read through them only while the caller's objects still exist.
  FrameJpeg* sentJpeg = nullptr;
  void SendMJPEGData(const DIBSection& frame, FrameJpeg& jpeg) override {
    Record("SendMJPEGData");
    // Stored before the possible error, so a test of a refused stream can still see what was
    // handed over.
    sentFrame = &frame;
    sentJpeg = &jpeg;
    if (failSend) RaiseError(5, "Stream refused");
  }
  int32_t ViewerCount() override { return 0; }
  void AddBandwidthChunk(int64_t) override {}
};

// Each GetFrame takes the next scripted result (true when none is left); a good grab shows the
// next scripted picture, if any, else keeps the current one.
class FakeFrameCapture final : public CaptureSource {
 public:
  // Results for GetFrame, used up from the front. With {false, true} the first grab fails, the
  // second succeeds, and so does each one after that, because an empty queue means success.
  std::deque<bool> grabs;
  // Works as grabs does, but for Connect: to test a failed reconnection, queue one false for each
  // attempt that should fail.
  std::deque<bool> connects;
  int getFrameCalls = 0;
  std::vector<std::string> connectCalls;
  // The source list as (name, identity); empty: the one unnamed entry.
  std::vector<std::pair<std::string, std::string>> drivers;
  std::vector<int32_t> dialogs;       // the dialogs the source has
  std::vector<int32_t> shownDialogs;  // ShowDialog calls
  // Mutable because Working is const yet counts it down. With 2 here, two polls answer true and
  // the third answers false, so a loop that waits for the source to finish comes to an end.
  mutable int workingPolls = 0;
  int disconnectCalls = 0;
  std::string parameters;
  int32_t flip = 0;

  // A grey picture of the size with a marker value at the top-left pixel.
  void SetPicture(int32_t width, int32_t height, uint8_t grey = 128) {
    picture_.Create(width, height);
    // Gives each byte the same value, so the picture is uniform. A test that needs a difference
    // between frames changes bytes through MutablePicture.
    for (uint8_t& byte : picture_.Bits()) byte = grey;
  }
  DIBSection& MutablePicture() { return picture_; }

  bool Connect(const std::string& driver, const std::string& parameters) override {
    // Both arguments go into one entry, such as "cam|size". The parameters argument hides the
    // field of that name, which keeps the value the test gave it. These calls go to this fake's
    // own list, so their order against the shared log cannot be checked.
    connectCalls.push_back(driver + "|" + parameters);
    bool ok = true;
    if (!connects.empty()) {
      ok = connects.front();
      connects.pop_front();
    }
    return ok;
  }
  // Counts failed grabs too, and leaves the picture alone whichever result it returns.
  bool GetFrame() override {
    ++getFrameCalls;
    bool ok = true;
    if (!grabs.empty()) {
      ok = grabs.front();
      grabs.pop_front();
    }
    return ok;
  }
  // True for the next workingPolls calls.
  bool Working() const override {
    if (workingPolls <= 0) return false;
    --workingPolls;
    return true;
  }
  const DIBSection& Picture() const override { return picture_; }
  // An empty picture reports 0 for width and height, so a source that has had no picture set looks
  // like one without a video size.
  int32_t VideoWidth() const override { return picture_.IsEmpty() ? 0 : picture_.Width(); }
  int32_t VideoHeight() const override { return picture_.IsEmpty() ? 0 : picture_.Height(); }
  // An empty list counts as one entry, in step with Entry, which accepts index 0 in that case.
  int16_t DriverCount() const override { return drivers.empty() ? 1 : static_cast<int16_t>(drivers.size()); }
  std::string Parameters() const override { return parameters; }
  std::string LastError() const override { return "Device gone"; }
  int32_t Flip() const override { return flip; }
  void SetFlip(int32_t value) override { flip = value; }
  void Disconnect() override { ++disconnectCalls; }
  // Raises 9 for an index outside the list, as the capture control does.
  std::string DriverName(int16_t index) const override { return Entry(index).first; }
  std::string DriverID(int16_t index) const override { return Entry(index).second; }
  bool HasDialog(int32_t dialog) const override {
    return std::find(dialogs.begin(), dialogs.end(), dialog) != dialogs.end();
  }
  void ShowDialog(int32_t dialog) override { shownDialogs.push_back(dialog); }
  QWidget* Widget() override { return nullptr; }

 private:
  // Serves both name and identity lookups. With no drivers, index 0 gives two empty strings and
  // index 1 raises 9; with two drivers, 0 and 1 are valid and 2 raises 9.
  std::pair<std::string, std::string> Entry(int16_t index) const {
    if (drivers.empty() && index == 0) return {};
    if (index < 0 || static_cast<size_t>(index) >= drivers.size()) RaiseError(9, "Subscript out of range");
    return drivers[static_cast<size_t>(index)];
  }

  DIBSection picture_;
};

// The main window as the engine sees it: markers, captions, title and pop-up.
class FakeMainWindow final : public MainWindowControl, RecordingFake {
 public:
  // Sizes both colour arrays, so marker indexes run from 0 to 21.
  static constexpr int kMarkers = 22;
  using RecordingFake::RecordingFake;
  uint32_t borders[kMarkers] = {};
  uint32_t fills[kMarkers] = {};
  std::string monitorCaption;
  bool minimised = false;
  bool showStream = true;
  // Title and button updates are counted, and captions and colours keep just their last value.
  // None of them enters the call log, so they do not disturb checks on the order of the other
  // calls.
  int titleUpdates = 0;
  int buttonUpdates = 0;

  void UpdateTitle() override { ++titleUpdates; }
  void UpdateButtons() override { ++buttonUpdates; }
  void SetMonitorCaption(const std::string& caption) override { monitorCaption = caption; }
  bool ShowStreamChecked() const override { return showStream; }
  void SetShowStreamChecked(bool checked) override { showStream = checked; }
  void SetMarkerBorder(int index, uint32_t colour) override { borders[index] = colour; }
  void SetMarkerFill(int index, uint32_t colour) override { fills[index] = colour; }
  PixelRect Placement() const override { return {}; }
  void SetPlacement(const PixelRect&) override {}
  bool IsMinimised() const override { return minimised; }
  // Changes the state as well as logging, so IsMinimised answers as a real window would until
  // BringToFront clears it.
  void Minimise() override {
    minimised = true;
    Record("Minimise");
  }
  void BringToFront() override {
    minimised = false;
    Record("BringToFront");
  }
  void NudgeMouse() override { Record("NudgeMouse"); }
  void HideTrayIcon() override {}
  void EndProgram() override {}
  void CloseWindow() override { Record("CloseWindow"); }
};

// The engine's parts as recording fakes on one call log, for tests that run a real engine.
struct FakeEngineParts {
  // The fakes all receive the same log, which is what makes their calls comparable in order.
  // Triggers is the engine's own class and takes the clock instead, so it adds no entries here.
  FakeEngineParts(CallLog& calls, const Clock& clock)
      : triggers(clock), web(calls), ptz(calls), avi(calls), recording(calls), console(calls), schedule(calls),
        alerts(calls) {}

  // Supplies its own web server and PTZ controller, while the capture source, windows and detector
  // come from the caller. Pass the clock that the constructor was given, so that the triggers and
  // the engine agree on the time.
  EngineServices Services(Settings& settings, const Clock& clock, CaptureSource& capture, VideoWindows& video,
                          MotionDetector& detector) {
    return ServicesWithParts(*this, settings, clock, capture, video, web, ptz, detector);
  }

  Triggers triggers;
  FakeWebServer web;
  FakePTZController ptz;
  FakeTimespanRecorder avi;
  FakeRecording recording;
  FakeConsoleLink console;
  FakeScheduleArchive schedule;
  FakeAlertJobs alerts;
};

}  // namespace vorlane::testing
