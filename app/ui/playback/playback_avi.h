// The AVI export window: shows the times of the playback control's start and end markers and
// writes the marked stills into an AVI file with a codec the user picks. The export owns its
// writer, so a time-span recording running meanwhile is not disturbed.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/playback/playback_services.h"
#include "app/ui/windows/please_wait.h"

class QLineEdit;
class QPushButton;

namespace vorlane {

class AviWriterUi;
class PlaybackControl;
class PlaybackWindow;
class Settings;

class PlaybackAVI : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kPresetOptions = "iv32040000006419000000B00400";

  PlaybackAVI(AviExportServices services, Settings& settings, QWidget* parent);
  ~PlaybackAVI() override;

  // Works on the parent's control; opens at the parent's right edge, shows the markers' times.
  void Load(PlaybackWindow& parent);
  void MarkerChanged(int16_t markerId, const QString& markerName);
  // The OK button.
  void Export();

  QLineEdit& StartTime() const { return *startTime_; }
  QLineEdit& EndTime() const { return *endTime_; }
  QPushButton& OKButton() const { return *okButton_; }
  // The progress window while an export runs.
  DummyProgressForm* Progress() const { return progress_; }
  // True from OK until the export ends; the window cannot close meanwhile.
  bool Exporting() const { return exporting_; }
  // Ends a running export as its Cancel button does (the frames so far stay in the file).
  void CancelExport();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool WriteStills(AVIWriter& writer, const std::vector<std::string>& paths, std::string& writeError);
  std::string MarkerTime(const QString& markerName) const;
  void PumpMessages();

  AviExportServices services_;
  Settings& settings_;
  PlaybackControl* playback_ = nullptr;
  QLineEdit* startTime_;
  QLineEdit* endTime_;
  QPushButton* okButton_;
  std::unique_ptr<AviWriterUi> ownChooser_;
  QPointer<DummyProgressForm> progress_;
  bool exporting_ = false;
  bool cancelRequested_ = false;
};

}  // namespace vorlane
