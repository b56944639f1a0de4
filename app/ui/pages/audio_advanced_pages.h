// AudioSet: the audio alarm on motion and its wave file. AdvancedSet: the trigger level, its
// limits, block and step size, saving stills and inverted detection.
#pragma once

#include <QWidget>

#include "app/ui/pages/page_registry.h"
#include "app/ui/pages/settings_panel.h"

// Only pointers to these classes appear here, so the forward declarations are enough; code that
// calls into the controls has to include the Qt headers itself.
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorlane {

class NumberBox;

inline constexpr const char* kNeedAudioFileMessage = "You need to specify an existing audio file for the audio alarm";
inline constexpr const char* kBlockAboveStepMessage =
    "The block size must be at least 1 and no larger than the step size.";
// What the path box lets the user type.
inline constexpr int kAudioPathTypedLength = 126;

// Panel and widget are one object, which is why Widget() returns this and why neither may outlive
// the other. The constructor leaves the controls without stored values, so Load has to run before
// the page is shown or saved.
class AudioSet final : public QWidget, public SettingsPanel {
 public:
  explicit AudioSet(const PageServices& services, QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void Load() override;
  void Save() override;
  std::optional<std::string> Title() const override { return "Audio"; }
  std::optional<std::string> Description() const override {
    return "Vorlane is able to play an audio alert whenever a motion occurs. You can specify what to play below.";
  }
  std::optional<int32_t> HelpID() const override { return 313; }
  std::optional<bool> Check(bool setFocus) override;

  // These accessors lend out the live controls, which are destroyed together with the page.
  QCheckBox* AudioAlarm() const { return alarm_; }
  QLineEdit* AudioAlarmPath() const { return path_; }
  QPushButton* AudioAlarmPathSelect() const { return select_; }
  QPushButton* AudioAlarmPlay() const { return play_; }

 private:
  // Works only from the current ticks and enabled states, so calling it again does no harm.
  void ApplyAlarmRule();
  void ApplyPlayRule();
  void SelectFile();
  // Puts a path in whole, even one longer than typing allows.
  void SetPath(const QString& path);

  // A copy of the service pointers; the objects behind them must live as long as the page does.
  PageServices services_;
  // The controls are Qt children of the page, set once by the constructor, so no destructor has to
  // free them.
  QCheckBox* alarm_;
  QLabel* label_;
  QLineEdit* path_;
  QPushButton* select_;
  QPushButton* play_;
};

// Only the level and its limits depend on the detection mode; block, step, image saving and
// inversion stay editable.
class AdvancedSet final : public QWidget, public SettingsPanel {
 public:
  explicit AdvancedSet(const PageServices& services, QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void Load() override;
  void Save() override;
  std::optional<std::string> Title() const override { return "Advanced Settings"; }
  std::optional<std::string> Description() const override {
    return "These options allow you to set minimum and maximum trigger levels and the other advanced motion "
           "detection options.";
  }
  std::optional<int32_t> HelpID() const override { return 42; }
  // Block and step size at least 1, the block no larger than the step.
  std::optional<bool> Check(bool setFocus) override;

  NumberBox* TriggerLevel() const { return level_; }
  QCheckBox* LimitTrigger() const { return limit_; }
  NumberBox* LimitMin() const { return min_; }
  NumberBox* LimitMax() const { return max_; }
  NumberBox* TriggerBlock() const { return block_; }
  NumberBox* TriggerStep() const { return step_; }
  QCheckBox* SaveImages() const { return saveImages_; }
  QCheckBox* InvertMotion() const { return invert_; }

 private:
  // Has to run after each change to the enabled state or tick of limit_ made by code.
  void ApplyLimitRule();

  PageServices services_;
  QLabel* levelLabel_;
  NumberBox* level_;
  QCheckBox* limit_;
  QLabel* minLabel_;
  NumberBox* min_;
  QLabel* maxLabel_;
  NumberBox* max_;
  NumberBox* block_;
  NumberBox* step_;
  QCheckBox* saveImages_;
  QCheckBox* invert_;
};

// Has to run before either page is asked for by name.
void RegisterAudioAndAdvancedPages();

}  // namespace vorlane
