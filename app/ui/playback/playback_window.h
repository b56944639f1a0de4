// The playback window: the recorded stills of the stills folder in a playback control, the
// current still in a zoom box, an optional film strip of the two stills before and after it, and
// a toolbar for zoom, copy, print, AVI export and still information. It only shows and relays:
// days, timeline, playing and markers are the control's.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <string>

#include "app/ui/playback/playback_avi.h"
#include "app/ui/playback/playback_services.h"
#include "app/ui/windows/please_wait.h"

class QGroupBox;
class QLabel;
class QWidget;

namespace vorlane {

class FilmImage;
class PlaybackControl;
class PrinterFactory;
class VideoToolbar;
class ZoomBox;

class PlaybackWindow : public QWidget {
  Q_OBJECT

 public:
  // Builds the window and runs its load; show() it afterwards.
  explicit PlaybackWindow(PlaybackWindowServices services, QWidget* parent = nullptr);
  ~PlaybackWindow() override;

  // Full path of the still shown last (set before it is loaded); "" until the first still.
  const std::string& CurrentFile() const { return currentFile_; }
  const QDateTime& CurrentFileTime() const { return currentFileTime_; }

  PlaybackControl& Playback() const { return *playback_; }
  ZoomBox& PictureFrame() const { return *pictureFrame_; }
  VideoToolbar& Toolbar() const { return *toolbar_; }
  QWidget& OptionsFrame() const;
  QWidget& FilmHolder() const;
  QLabel& FilmStrip(int index) const;
  // The export window while it is open.
  PlaybackAVI* AviWindow() const { return aviWindow_; }
  const PlaybackWindowServices& Services() const { return services_; }
  // Closed: its settings are written and it only waits to be deleted.
  bool Unloaded() const { return unloaded_; }

  // The window's load: place, control properties and button states from the settings; today's
  // day is loaded unless the control shows it already. The constructor runs it.
  void Load();
  // A toolbar click by key; any other key does nothing.
  void ButtonClick(const std::string& key);
  void ArrangeWindow();
  void ShowStill(const std::string& path);
  void UpdateFilmStrip();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void LayOutFilmStrip();
  void OnLoadingSequence(int16_t state);
  void Zoom(int step);
  void Copy();
  void Print();
  void Info();
  void OpenAviWindow();
  QImage LoadPicture(const std::string& path) const;
  std::string StillsFolder() const;
  Settings& AppSettings() const { return *services_.settings; }

  PlaybackWindowServices services_;
  std::unique_ptr<PrinterFactory> ownPrinters_;
  QGroupBox* optionsFrame_;
  VideoToolbar* toolbar_;
  ZoomBox* pictureFrame_;
  QWidget* filmHolder_;
  std::array<FilmImage*, 5> filmStrip_{};
  std::array<QString, 5> filmTags_;
  PlaybackControl* playback_;
  QPointer<DummyForm> pleaseWait_;
  QPointer<PlaybackAVI> aviWindow_;
  std::string currentFile_;
  QDateTime currentFileTime_;
  bool signatureBoxOpen_ = false;
  bool unloaded_ = false;
};

// Today's day number (1 January 1970 is day 1) on the clock.
int32_t TodayDayNumber(const Clock& clock);

}  // namespace vorlane
