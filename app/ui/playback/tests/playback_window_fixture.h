// A playback window on a temporary stills folder: today is 1 June 2024 on a fake clock, message
// boxes and file dialogs are scripted, and the film strip's picture loads are counted.
#pragma once

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/common/message_box.h"
#include "app/settings/settings.h"
#include "app/ui/services/file_dialogs.h"
#include "app/ui/forms/picture.h"
#include "app/ui/playback/playback_window.h"
#include "imaging/digital_signature.h"
#include "platform/files/files.h"
#include "playback/history_format.h"
#include "playback/tests/playback_fixture.h"
#include "playback/widget/playback_control.h"
#include "testpeers/temp_folder.h"

namespace vorlane::testing {

// The constructor only prepares folders, settings and services. Tests add stills and change
// settings first and then call Open, which hands services to the window.
class PlaybackWindowTest : public ::testing::Test {
 protected:
  static constexpr const char* kDay = "240601";

  PlaybackWindowTest() {
    folders.ProgramFolder = home.Path() + "/";
    folders.StillsFolder = home.Path() + "/Stills/";
    MakePath(folders.StillsFolder + kDay);
    SettingsServices settingsServices;
    settingsServices.folders = &folders;
    settings.SetServices(settingsServices);
    settings.PlaybackSettings = true;
    settings.PlaybackSpeed = 4;
    settings.PlaybackRepeatLast = 5;
    services.settings = &settings;
    services.clock = &clock;
    // Notes the path and then really loads the picture, so the strip shows real stills while tests
    // can check which ones were loaded.
    services.loadPicture = [this](const std::string& path) {
      filmLoads.push_back(path);
      return LoadPictureSafe(path);
    };
    // The installed dialogs outlive a single test, so the previous ones are kept here and put back
    // by the destructor.
    previousDialogs = InstallFileDialogs(&dialogs);
  }
  ~PlaybackWindowTest() override { InstallFileDialogs(previousDialogs); }

  // Writes a 64 x 48 still of one grey level at 1 June 2024, hh:mm:ss, sequence 1, with the trailer
  // unless unsigned; the name relative to the stills folder.
  std::string AddStill(int hour, int minute, int second, bool isSigned = true, int grey = -1) {
    const IndexRecord record{static_cast<uint8_t>(hour), static_cast<uint8_t>(minute), static_cast<uint8_t>(second), 1};
    const std::string name = StillFileName(2024, 6, 1, record, true);
    QImage image(64, 48, QImage::Format_RGB32);
    // Without a given grey the level comes from the time: 9:00:00 gives 540 % 256 = 28.
    const int level = grey >= 0 ? grey : (hour * 60 + minute + second) % 256;
    image.fill(qRgb(level, level, level));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    Bytes bytes(jpeg.begin(), jpeg.end());
    if (isSigned) AppendSignature(bytes, "Camera 1 20240601");
    WriteFileBytes(folders.StillsFolder + kDay + "/" + name, bytes);
    // index keeps the records of the earlier calls, and the whole index file is written anew, so
    // it lists the stills in the order they were added.
    AppendRecord(index, record);
    WriteFileBytes(folders.StillsFolder + kDay + "/index.dat", index);
    return std::string(kDay) + "/" + name;
  }
  // Stills one a second from 10:00:00.
  std::vector<std::string> AddStills(int count) {
    std::vector<std::string> names;
    // Still 75 would be at 10:01:15. The minute passes 59 from 3600 stills on.
    for (int i = 0; i < count; ++i) names.push_back(AddStill(10, i / 60, i % 60));
    return names;
  }

  PlaybackWindow& Open() {
    // The new window is built before the assignment destroys the old one. A reference from an
    // earlier Open is dead after this.
    window = std::make_unique<PlaybackWindow>(services);
    return *window;
  }
  std::vector<std::string> TakeFilmLoads() { return std::exchange(filmLoads, {}); }

  TempFolder home;
  FakeClock clock{LocalTime(2024, 6, 1, 18)};
  Folders folders;
  Settings settings;
  PlaybackWindowServices services;
  FakeMessageService messages;
  ScopedMessageService scopedMessages{messages};
  FakeFileDialogs dialogs;
  FileDialogs* previousDialogs = nullptr;
  std::vector<std::string> filmLoads;
  Bytes index;
  // Declared last and so destroyed first, while the settings, clock and services it was built on
  // still exist.
  std::unique_ptr<PlaybackWindow> window;
};

}  // namespace vorlane::testing
