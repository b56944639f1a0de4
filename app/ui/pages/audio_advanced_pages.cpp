/*
 * Builds two settings panels, one for the sound played on motion and one for the numbers of the
 * motion trigger, and registers a factory for each under its name. Both keep a copy of the page
 * services and work on the shared settings object: Load copies settings into the controls, Check
 * judges what the controls hold, and Save copies them back, so an edit stays in the controls until
 * Save. The Apply methods work out which controls are enabled. Clicks run them, and Load calls
 * them itself, because Qt sends no clicked signal for a tick set by code.
 */
#include "app/ui/pages/audio_advanced_pages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

#include "app/common/error_report.h"
#include "app/common/message_box.h"
#include "app/engine/seams/video_windows.h"
#include "app/settings/settings.h"
#include "app/ui/forms/east_asian_font.h"
#include "app/ui/services/file_dialogs.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/forms/localise.h"
#include "app/ui/pages/page_layout.h"
#include "app/ui/services/sound.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"

namespace vorlane {
namespace {

// Raises an error when there are no settings. The constructors call it just for that check and
// drop the result, which is what lets Load and Save dereference services_.settings without testing
// it again.
Settings& RequiredSettings(const PageServices& services) {
  if (services.settings == nullptr) RaiseError(err::kCannotCreateObject, "The page needs the settings");
  return *services.settings;
}

// The page owns the box through Qt's parent link, so callers keep a plain pointer and must not
// delete it.
NumberBox* AddNumberBox(QWidget* page, const char* name, QRect place, const char* toolTip = "") {
  auto* box = new NumberBox(page);
  box->setObjectName(name);
  box->setGeometry(place);
  box->SetToolTipText(toolTip);
  return box;
}

}  // namespace

AudioSet::AudioSet(const PageServices& services, QWidget* parent) : QWidget(parent), services_(services) {
  RequiredSettings(services_);
  setObjectName("AudioSet");
  resize(Px(5055), Px(735));
  alarm_ = AddPageCheckBox(this, "AudioAlarm", "&Enable audio alarm", TwipsRect(0, 0, 2400, 255));
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  // Starts the rule just past the check box's real text width; the resize below then trims it to
  // end at the panel's right edge.
  line->setGeometry(alarm_->x() + alarm_->sizeHint().width() + Px(60), Px(127), Px(5055), 2);
  line->resize(width() - line->x(), 2);
  label_ = AddPageLabel(this, "AudioLabel", "Audio &file", TwipsRect(240, 420, 900, 255));
  path_ = AddPageTextBox(this, "AudioAlarmPath", TwipsRect(1200, 390, 2955, 285),
                         "The path to an audio wave to play on motion.");
  path_->setMaxLength(kAudioPathTypedLength);
  label_->setBuddy(path_);
  select_ = AddPageButton(this, "AudioAlarmPathSelect", "...", TwipsRect(4215, 390, 360, 285),
                          "Allows you to select an audio file to play");
  play_ = AddPageButton(this, "AudioAlarmPlay", "", TwipsRect(4635, 390, 360, 285), "Tests the audio file.");
  play_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));

  LocaliseControls(this);
  connect(alarm_, &QCheckBox::clicked, this, [this] { ApplyAlarmRule(); });
  // textChanged fires for setText as well as for typing, so the play button also follows a path
  // put in by Load or by the file dialog.
  connect(path_, &QLineEdit::textChanged, this, [this] { ApplyPlayRule(); });
  connect(select_, &QPushButton::clicked, this, [this] { SelectFile(); });
  // Plays what the box holds now, so a file can be heard before it is saved.
  connect(play_, &QPushButton::clicked, this, [this] { PlaySoundFile(path_->text().toStdString()); });
}

void AudioSet::Load() {
  const Settings& settings = *services_.settings;
  alarm_->setChecked(settings.DetectionAudioAlarm);
  SetPath(QString::fromStdString(settings.DetectionAudioPath));
  ApplyAlarmRule();
}

// A path of 200 characters raises the limit to 200, and a later one of 20 characters brings it
// back to 126.
void AudioSet::SetPath(const QString& path) {
  // setText would cut a longer text at the typing limit; the box holds the whole path.
  path_->setMaxLength(std::max<int>(kAudioPathTypedLength, path.size()));
  path_->setText(path);
}

// ApplyPlayRule has to come last, since it reads whether path_ is enabled and that is set just
// above it.
void AudioSet::ApplyAlarmRule() {
  const bool on = alarm_->isEnabled() && alarm_->isChecked();
  label_->setEnabled(on);
  path_->setEnabled(on);
  select_->setEnabled(on);
  ApplyPlayRule();
}

void AudioSet::ApplyPlayRule() { play_->setEnabled(!path_->text().isEmpty() && path_->isEnabled()); }

// Runs as a Qt slot, which exceptions must not leave, so the catch turns a failure into a report.
// When the dialog does not return ok, the path stays as it was.
void AudioSet::SelectFile() {
  try {
    OpenFileArgs args;
    args.fileName = path_->text().toStdString();
    args.filter = "Wave files (*.wav)|*.wav|All Files (*.*)|*.*";
    args.filterIndex = 1;
    // With no path yet, the dialog starts in Media/ below the program folder.
    args.initialFolder = args.fileName.empty() ? ProgramFolder() + "Media/" : args.fileName;
    args.fileMustExist = true;
    args.hideReadOnly = true;
    const FileDialogOutputs chosen = ShowOpen(args);
    if (chosen.ok) SetPath(QString::fromStdString(chosen.fileName));
  } catch (...) {
    ReportError(CurrentError(), 0, "AudioAlarmPathSelect_Click", "AudioSet");
  }
}

// An empty or missing file matters only while the alarm is ticked. The argument is ignored: a
// refusal shows the message and moves the focus to the path either way.
std::optional<bool> AudioSet::Check(bool) {
  if (alarm_->isChecked() && (path_->text().isEmpty() || !FileExists(path_->text().toStdString()))) {
    ShowMessage(kNeedAudioFileMessage, msgbox::kOKOnly);
    path_->setFocus();
    return false;
  }
  return true;
}

// The path is stored even with the alarm off, so it is still there when the alarm is turned on
// again.
void AudioSet::Save() {
  Settings& settings = *services_.settings;
  settings.DetectionAudioAlarm = alarm_->isChecked();
  settings.DetectionAudioPath = path_->text().toStdString();
  // Keeps the audio button of the video window in step with the setting; without a video window
  // only the settings change.
  if (services_.video != nullptr) services_.video->SetButtonPressed("audio", settings.DetectionAudioAlarm);
}

AdvancedSet::AdvancedSet(const PageServices& services, QWidget* parent) : QWidget(parent), services_(services) {
  RequiredSettings(services_);
  setObjectName("AdvancedSet");
  resize(Px(4095), Px(2505));
  AddPageHeading(this, "TriggersHeading", "Triggers ", 0, 0);
  // East Asian locales move the level box 120 twips to the right, from 1500 to 1620, which leaves
  // its label more room.
  const int levelShift = IsEastAsianLocale() ? 120 : 0;
  levelLabel_ = AddPageLabel(this, "TriggerLabel1", "Trigger &level", TwipsRect(120, 360, 1300, 255));
  level_ = AddNumberBox(this, "TriggerLevel", TwipsRect(1500 + levelShift, 330, 900, 285),
                        "This is the amount of change needed in each block, to signify the whole block as having "
                        "changed.");
  // The buddy is the widget from TextC(), the same one that Check gives the focus to, so the
  // label's shortcut lands where the user types.
  levelLabel_->setBuddy(level_->TextC());
  limit_ = AddPageCheckBox(this, "LimitTrigger", "Limit &trigger level", TwipsRect(120, 720, 3900, 255),
                           "This will enable you to limit the trigger levels.");
  minLabel_ = AddPageLabel(this, "TriggerLabel2", "Mi&nimum", TwipsRect(360, 1050, 900, 255));
  min_ = AddNumberBox(this, "LimitMin", TwipsRect(1260, 1020, 800, 285),
                      "If your camera reports a lot of motion when the image is completely black, increase this value.");
  minLabel_->setBuddy(min_->TextC());
  maxLabel_ = AddPageLabel(this, "TriggerLabel3", "Ma&ximum", TwipsRect(2160, 1050, 960, 255));
  max_ = AddNumberBox(this, "LimitMax", TwipsRect(3180, 1020, 900, 285),
                      "If you get a lot of real movement during normal operation, decrease this to stop it ignoring "
                      "everything.");
  maxLabel_->setBuddy(max_->TextC());
  QLabel* blockLabel = AddPageLabel(this, "MiscLabel1", "&Block size", TwipsRect(120, 1470, 1100, 255));
  block_ = AddNumberBox(this, "TriggerBlock", TwipsRect(1260, 1440, 800, 285));
  block_->SetMin(1);
  blockLabel->setBuddy(block_->TextC());
  QLabel* stepLabel = AddPageLabel(this, "MiscLabel2", "&Step size", TwipsRect(2160, 1470, 900, 255));
  step_ = AddNumberBox(this, "TriggerStep", TwipsRect(3180, 1440, 900, 285));
  step_->SetMin(1);
  stepLabel->setBuddy(step_->TextC());
  saveImages_ = AddPageCheckBox(this, "Check1", "Save &images", TwipsRect(120, 1890, 1900, 255));
  invert_ = AddPageCheckBox(this, "Check2", "&Detect non motion", TwipsRect(2160, 1890, 1900, 255));

  LocaliseControls(this);
  // Wider fonts widen the page rather than cut the check boxes' texts.
  for (QCheckBox* box : {limit_, saveImages_, invert_}) {
    // QRect::right() is x plus width minus 1, hence the added 1: a box at x 10 and 100 wide has
    // right() 109 and needs 110 pixels plus the margin. The page can only grow here, never shrink.
    box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
    resize(std::max(width(), box->geometry().right() + 1 + Px(60)), height());
  }
  connect(limit_, &QCheckBox::clicked, this, [this] { ApplyLimitRule(); });
}

void AdvancedSet::Load() {
  const Settings& settings = *services_.settings;
  // Outside mode 2 the level controls are disabled but still filled below, so Save has values to
  // write back. limit_ must get its enabled state before ApplyLimitRule reads it.
  const bool motion = settings.DetectionMode == 2;
  levelLabel_->setEnabled(motion);
  level_->setEnabled(motion);
  limit_->setEnabled(motion);
  level_->SetValue(settings.DetectionLogicLevel);
  limit_->setChecked(settings.DetectionLogicLevelLimit);
  ApplyLimitRule();
  min_->SetValue(settings.DetectionLogicLevelMin);
  max_->SetValue(settings.DetectionLogicLevelMax);
  block_->SetValue(settings.DetectionBlockSize);
  step_->SetValue(settings.DetectionStepSize);
  saveImages_->setChecked(settings.DetectionSaveImages);
  invert_->setChecked(settings.DetectionInvertMotion);
}

// Needs limit_ both enabled and ticked, so a stored tick does not open the minimum and maximum in
// another detection mode.
void AdvancedSet::ApplyLimitRule() {
  const bool on = limit_->isEnabled() && limit_->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{minLabel_, min_, maxLabel_, max_}) control->setEnabled(on);
}

// Block 8 with step 8 passes. Block 9 with step 8 is refused with the focus on the step, and block
// 0 is refused with the focus on the block, whatever the step is.
std::optional<bool> AdvancedSet::Check(bool setFocus) {
  // The motion grid reads blocks within each step: a block larger than its step overruns the buffers.
  if (block_->Value() >= 1 && step_->Value() >= 1 && block_->Value() <= step_->Value()) return true;
  // A caller that passes true gets the focus moved without a message box.
  if (!setFocus) ShowMessage(kBlockAboveStepMessage, msgbox::kOKOnly);
  (block_->Value() < 1 ? block_ : step_)->TextC()->setFocus();
  return false;
}

void AdvancedSet::Save() {
  Settings& settings = *services_.settings;
  settings.DetectionLogicLevel = level_->Value();
  settings.DetectionLogicLevelLimit = limit_->isChecked();
  settings.DetectionLogicLevelMin = min_->Value();
  settings.DetectionLogicLevelMax = max_->Value();
  settings.DetectionBlockSize = block_->Value();
  settings.DetectionStepSize = step_->Value();
  settings.DetectionSaveImages = saveImages_->isChecked();
  settings.DetectionInvertMotion = invert_->isChecked();
}

// The spelled-out return type turns each concrete pointer into a unique_ptr<SettingsPanel>. The
// pages are made without a Qt parent, so whoever holds that pointer owns the page.
void RegisterAudioAndAdvancedPages() {
  RegisterSettingsPage("AudioSet", [](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
    return std::make_unique<AudioSet>(services);
  });
  RegisterSettingsPage("AdvancedSet", [](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
    return std::make_unique<AdvancedSet>(services);
  });
}

}  // namespace vorlane
