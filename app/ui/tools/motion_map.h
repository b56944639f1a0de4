// The motion map window: where motion happened since the history was cleared, a dot per block from
// blue to red between two thresholds, refreshed each second while monitoring.
#pragma once

#include <QImage>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTimer;

namespace vorlane {

class CaptureSource;
class MotionStep;
class Settings;
class VideoToolbar;
struct MonitoringState;

struct MotionMapServices {
  Settings* settings = nullptr;
  MotionStep* step = nullptr;
  MonitoringState* state = nullptr;
  CaptureSource* capture = nullptr;
};

class MotionMapWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kObjectName = "MotionMap";

  explicit MotionMapWindow(MotionMapServices services, QWidget* parent = nullptr);
  ~MotionMapWindow() override;  // keeps the place in MapX, MapY

  // Reads the counters and redraws the map and the thresholds; errors are reported.
  void Update();
  // The update timer's tick: Update while monitoring.
  void TimerTick();
  // A toolbar button, as a click gives it (toggles with their new state).
  void ButtonClick(const char* key, bool pressed = false);

  const QImage& MapImage() const { return image_; }
  QSlider* LowerSlider() const { return lower_; }
  QSlider* UpperSlider() const { return upper_; }
  QTimer* UpdateTimer() const { return timer_; }
  VideoToolbar* Toolbar() const { return toolbar_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Layout();
  void UpdateMap();
  void LowerMoved();
  void UpperMoved();
  // After a user's move: refresh when not monitoring; store the thresholds once the slider rests.
  void SliderSettled(QSlider* slider);
  void StoreThresholds();

  MotionMapServices services_;
  QImage image_;
  QGroupBox* options_ = nullptr;
  VideoToolbar* toolbar_ = nullptr;
  QLabel* map_ = nullptr;
  QWidget* gradientFrame_ = nullptr;
  QLineEdit* maxBox_ = nullptr;
  QLineEdit* minBox_ = nullptr;
  QGroupBox* settingsFrame_ = nullptr;
  QSlider* lower_ = nullptr;
  QSlider* upper_ = nullptr;
  QTimer* timer_ = nullptr;
  bool updating_ = false;
  bool pushing_ = false;
};

// The colour scale from red at the top to blue at the bottom.
class MotionMapGradient : public QWidget {
 public:
  explicit MotionMapGradient(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vorlane
