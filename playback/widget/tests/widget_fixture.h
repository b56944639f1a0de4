// Fixtures of the playback control's tests: one QApplication, and a control on a temporary
// history folder with a fake clock.
#pragma once

#include <QApplication>
#include <QStringList>

#include <memory>

#include "playback/tests/playback_fixture.h"
#include "playback/widget/playback_control.h"
#include "playback/widget/player_dialog.h"
#include "testpeers/qt_test_app.h"

namespace vorlane::testing {

inline ::testing::Environment* const playbackWidgetQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

// Every signal of a control as a line of text, in order.
class SignalLog {
 public:
  explicit SignalLog(PlaybackControl& control) {
    QObject::connect(&control, &PlaybackControl::UpdateImage, [this](const QString& n) { Add("UpdateImage(" + n + ")"); });
    QObject::connect(&control, &PlaybackControl::LoadingSequence,
                     [this](int16_t s) { Add("LoadingSequence(" + QString::number(s) + ")"); });
    QObject::connect(&control, &PlaybackControl::OnError, [this](int16_t e) { Add("OnError(" + QString::number(e) + ")"); });
    QObject::connect(&control, &PlaybackControl::OnPlay, [this] { Add("OnPlay"); });
    QObject::connect(&control, &PlaybackControl::OnStop, [this] { Add("OnStop"); });
    QObject::connect(&control, &PlaybackControl::MarkerChanged, [this](int16_t id, const QString& n) {
      Add("MarkerChanged(" + QString::number(id) + "," + n + ")");
    });
    QObject::connect(&control, &PlaybackControl::DeletionSequence, [this] { Add("DeletionSequence"); });
    QObject::connect(&control, &PlaybackControl::LoopChanged, [this] { Add("LoopChanged"); });
    QObject::connect(&control, &PlaybackControl::RebuildNotify, [this](const QString& l) { Add("RebuildNotify(" + l + ")"); });
    QObject::connect(&control, &PlaybackControl::RebuildDone, [this] { Add("RebuildDone"); });
  }
  QStringList Take() { return std::exchange(lines_, {}); }

 private:
  void Add(const QString& line) { lines_.push_back(line); }
  QStringList lines_;
};

// A control on 15 March 2024 of a temporary feed, "today" being 1 June 2024.
class ControlTest : public ::testing::Test {
 protected:
  // Writes the day's index from records and loads it.
  void Load(const std::vector<IndexRecord>& stills) {
    Bytes bytes;
    for (const IndexRecord& record : stills) AppendRecord(bytes, record);
    MakeFolder(box / "20240315");
    WriteFileBytes(box / "20240315/index.dat", bytes);
    control.SetHistoryDir(QString::fromStdString(box.Path()));
    control.SetDate(DayNumberOf(2024, 3, 15));
    control.Reload();
    log.Take();
  }
  // One still at second 0 of each minute given.
  void LoadMinutes(const std::vector<int>& minutes) {
    std::vector<IndexRecord> stills;
    for (int m : minutes) stills.push_back({static_cast<uint8_t>(m / 60), static_cast<uint8_t>(m % 60), 0, 1});
    Load(stills);
  }
  PlayerDialog& Dialog() { return control.Dialog(); }

  Sandbox box;
  FakeClock clock{LocalTime(2024, 6, 1)};
  PlaybackControl control{nullptr, clock, QLocale(QLocale::English, QLocale::UnitedKingdom)};
  SignalLog log{control};
};

}  // namespace vorlane::testing
