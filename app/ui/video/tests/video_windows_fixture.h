// The live and motion windows over recording fakes, in a temporary program folder with scripted
// message boxes; settings pages are recorded by name.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>

#include <memory>
#include <string>
#include <vector>

#include "app/engine/seams/main_window_control.h"
#include "app/engine/tests/zoom_fakes.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "app/engine/tests/fake_tool_windows.h"
#include "app/ui/pages/settings_pages.h"
#include "app/ui/video/video_stream_windows.h"

namespace vorlane::testing {

// Only the stream check box matters to the video windows.
class StreamCheckMain final : public MainWindowControl {
 public:
  // Plays the check box: a test can set it, and closing the live window clears it.
  bool showStream = true;
  void UpdateTitle() override {}
  void UpdateButtons() override {}
  void SetMonitorCaption(const std::string&) override {}
  bool ShowStreamChecked() const override { return showStream; }
  void SetShowStreamChecked(bool checked) override { showStream = checked; }
  void SetMarkerBorder(int, uint32_t) override {}
  void SetMarkerFill(int, uint32_t) override {}
  PixelRect Placement() const override { return {}; }
  void SetPlacement(const PixelRect&) override {}
  bool IsMinimised() const override { return false; }
  void Minimise() override {}
  void BringToFront() override {}
  void HideTrayIcon() override {}
  void EndProgram() override {}
  void CloseWindow() override {}
};

// Records the pages asked for and opens none.
class RecordingPages final : public SettingsHostFactory {
 public:
  // Names in the order of asking, repeats included.
  std::vector<std::string> pages;
  SettingsPageHost* CreateHost(const std::string& page) override {
    pages.push_back(page);
    return nullptr;
  }
};

class VideoWindowsTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The previous factory is kept for TearDown to put back; otherwise the installed pointer would
    // still lead to pages_ after the fixture is gone.
    previousPages_ = InstallSettingsHostFactory(&pages_);
    windows_ = std::make_unique<VideoStreamWindows>(VideoWindowServices{settings_, capture_, ptz_, tools_});
    windows_->AttachEngine(engine_);
    windows_->AttachMain(main_);
    windows_->Load();
    windows_->SetMotionFrame(capture_.Picture());
  }
  void TearDown() override {
    // The windows go first, while the factory and the fakes they refer to are still in place.
    windows_.reset();
    InstallSettingsHostFactory(previousPages_);
    ProgramFolderTest::TearDown();
  }

  // Keys such as zoomin exist on both toolbars, so one helper for each window keeps them apart.
  QAction* LiveAction(const char* key) const { return windows_->Monitor().Toolbar()->Action(key); }
  QAction* MotionAction(const char* key) const { return windows_->Motion().Toolbar()->Action(key); }

  void ReleaseKey(QObject* target, int key, bool autoRepeat = false) {
    // sendEvent delivers at once, so the event can live on the stack. It runs the target's event
    // filters before the target itself, which is how MonitorWindow gets the key without focus or a
    // visible window.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(target, &release);
  }

  Settings settings_;
  PaintedCapture capture_;
  RecordingPTZ ptz_;
  FakeToolWindows tools_;
  RecordingEngine engine_;
  StreamCheckMain main_;
  RecordingPages pages_;
  SettingsHostFactory* previousPages_ = nullptr;
  // Declared last, so it is destroyed before the members it was given.
  std::unique_ptr<VideoStreamWindows> windows_;
};

}  // namespace vorlane::testing
