// An alert job runner over a temporary program folder, a fake clock, the program's triggers, a
// recent-stills ring and a recording sound player.
#pragma once

#include <QCryptographicHash>

#include <memory>
#include <string>
#include <vector>

#include "app/alerts/alert_job_runner.h"
#include "app/common/sound_player.h"
#include "app/engine/detection/triggers.h"
#include "app/engine/macros.h"
#include "app/engine/monitoring_state.h"
#include "app/engine/stills/fifo.h"
#include "app/settings/field_table.h"
#include "app/settings/settings.h"
#include "app/settings/tests/program_folder_fixture.h"
#include "platform/files/files.h"

namespace vorlane::testing {

// Gives each alert test a job runner whose clock, folders, settings, stills and sound belong to
// the test. SetUp goes in order: folders, then the services and defaults of the settings, then the
// macro sources, and last the runner, built from Services() and attached to the state and the
// ring. Services() is virtual, so a derived fixture can add its dialer or mail program before the
// runner exists. AddStill fills both the disk and the ring, and TodaysLog reads the log of the
// fake clock's day.
class AlertsFixture : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    folders_ = Folders::Of(folder_);
    folders_.WorkingFolder = folder_;
    folders_.StillsFolder = folder_ + "Stills/";
    settings_.SetServices({.clock = &clock_, .folders = &folders_});
    ComputedDefaults defaults;
    defaults.ProgramFolder = folder_;
    // The defaults go in first, so the values assigned below hold whatever the defaults are.
    ApplyDefaults(settings_, defaults);
    settings_.CurrentProfile = "Front door";
    settings_.DetectionMode = 2;
    settings_.DetectionSaveImages = true;
    settings_.EmailAttachImages = true;
    settings_.EmailAttachImagesAmount = 5;
    settings_.EmailInterval = 7200;
    InstallMacroSources({.settings = &settings_, .clock = &clock_});
    runner_ = std::make_unique<AlertJobRunner>(settings_, triggers_, Services());
    runner_->Attach(state_, ring_);
  }
  void TearDown() override {
    // The installed sources hold the addresses of settings_ and clock_, which die with the
    // fixture, so an empty set replaces them here.
    InstallMacroSources({});
    ProgramFolderTest::TearDown();
  }

  virtual AlertJobRunner::Services Services() {
    AlertJobRunner::Services services;
    services.playSound = [this](const std::string& path) {
      if (!sound_.IsPlaying()) sound_.Play(path);
    };
    return services;
  }

  // Saves a still of the name ("yymmdd/yymmddhhnnssC.jpg") with distinct bytes, into the ring.
  std::string AddStill(const std::string& name) {
    const std::string path = folders_.StillsFolder + name;
    MakePath(path.substr(0, path.rfind('/')));
    const std::string content = "JPEG of " + name;
    WriteFileBytes(path, Bytes(content.begin(), content.end()));
    ring_.Add(name);
    return path;
  }

  static std::string Sha256Of(const std::string& path) {
    Bytes bytes;
    ReadFileBytes(path, bytes);
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
  }

  std::string TodaysLog() const { return ReadText(LogFileName(OleNow(clock_))); }

  Folders folders_;
  Settings settings_;
  Triggers triggers_{clock_};
  MonitoringState state_;
  FIFO ring_{30};
  FakeSoundPlayer sound_;
  // Declared last and so destroyed first, while the settings, triggers, state and ring handed to
  // it still exist.
  std::unique_ptr<AlertJobRunner> runner_;
};

}  // namespace vorlane::testing
