// A settings window over a temporary program folder, with fakes of the main window, the engine
// and the console link, and scripted message boxes.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/common/message_box.h"
#include "app/engine/detection/triggers.h"
#include "app/engine/macros.h"
#include "app/engine/tests/engine_fakes.h"
#include "app/settings/field_table.h"
#include "app/settings/settings.h"
#include "app/ui/globalset/global_set.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/pages/tests/page_fakes.h"
#include "platform/files/files.h"

namespace vorlane::testing {

// Gives each test a settings window over a temporary program folder, with fakes for its
// surroundings. The constructor lays out the folders, fills the settings with defaults and
// installs the macro sources; the destructor takes back what is process-wide. Tests change
// settings_ and the two hooks first, then call Open, since Services gathers them when the window
// is built. The controls are then found by object name, and the results are read from settings_,
// the message log and the call log.
class GlobalSetTest : public ::testing::Test {
 protected:
  GlobalSetTest()
      : boxes_(messages_), main_(calls_), console_(calls_), engine_(calls_) {
    root_ = home_.path().toStdString() + "/";
    // Per-user configuration, such as the autostart entry, lands under the temporary folder and
    // not in the home of whoever runs the tests.
    setenv("XDG_CONFIG_HOME", (root_ + "config").c_str(), 1);
    folders_ = Folders::Of(root_ + "program/");
    // The working folder is replaced first because the stills and videos paths are built from it.
    folders_.WorkingFolder = root_ + "work/";
    folders_.StillsFolder = folders_.WorkingFolder + "Stills/";
    folders_.VideosFolder = folders_.WorkingFolder + "Videos/";
    folders_.TemplatesFolder = folders_.ProgramFolder + "Templates/";
    for (const std::string& folder : {folders_.ProfilesFolder, folders_.TemplatesFolder, folders_.StillsFolder,
                                      folders_.VideosFolder})
      MakePath(folder);
    settings_.SetServices({.folders = &folders_});
    ApplyDefaults(settings_, ComputedDefaults{.MainWindowHeight = 0, .NewGUID = "", .Now = 0, .ProgramFolder = folders_.ProgramFolder});
    settings_.CurrentProfile = "Front door";
    settings_.MainWorkingPath = folders_.WorkingFolder;
    InstallMacroSources({.settings = &settings_, .frameCounter = nullptr, .clock = nullptr});
  }
  ~GlobalSetTest() override {
    // The installed sources point at settings_, which is destroyed right after this, so they are
    // cleared here.
    InstallMacroSources({});
    unsetenv("XDG_CONFIG_HOME");
  }

  GlobalSetServices Services() {
    return GlobalSetServices{.pages = PageServices{.settings = &settings_,
                                                   .main = &main_,
                                                   .engine = &engine_,
                                                   .triggers = &triggers_,
                                                   .console = &console_},
                             .archiveStills = archive_,
                             .compressorShown = compressorShown_};
  }
  std::unique_ptr<GlobalSet> Open() {
    auto window = std::make_unique<GlobalSet>(Services());
    window->show();
    return window;
  }

  template <class W>
  static W* Get(const GlobalSet& window, const char* name) {
    // The lookup needs both the name and the type to match; otherwise it gives null and a failure
    // that names the control.
    W* widget = window.findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static QLineEdit* Box(const GlobalSet& w, const char* name) { return Get<QLineEdit>(w, name); }
  static QCheckBox* Tick(const GlobalSet& w, const char* name) { return Get<QCheckBox>(w, name); }
  static QRadioButton* Option(const GlobalSet& w, const char* name) { return Get<QRadioButton>(w, name); }
  static NumberBox* Number(const GlobalSet& w, const char* name) { return Get<NumberBox>(w, name); }

  // Holds the prompts since the start of the test, over all windows. Tests that loop note the
  // count first and compare what was added.
  std::vector<std::string> Prompts() const {
    std::vector<std::string> prompts;
    for (const MessageRequest& request : messages_.Requests()) prompts.push_back(request.prompt);
    return prompts;
  }

  // Members are built in this order and destroyed in reverse: the folder outlives all that uses
  // it, and messages_ and calls_ exist before the objects that take them.
  QTemporaryDir home_;
  std::string root_;
  Folders folders_;
  Settings settings_;
  FakeMessageService messages_;
  ScopedMessageService boxes_;
  CallLog calls_;
  FakeMainWindow main_;
  FakeConsoleLink console_;
  RecordingPageEngine engine_;
  Triggers triggers_;
  std::function<bool()> archive_;
  std::function<void(QDialog&)> compressorShown_;
};

}  // namespace vorlane::testing
