/*
 * Builds the scheduling page around a Scheduler grid and moves its values to and from the
 * settings. Load fills the grid day by day, picks the finish action and lists the profiles; Save
 * reads the same controls back. EnabledClick and FinishClick keep the enabled states in step, the
 * first ending with the second. The interval buttons change only how finely the grid is shown and
 * edited, and that choice is not stored.
 */
#include "app/ui/pages/schedule_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>

#include "app/common/message_box.h"
#include "app/settings/settings.h"
#include "app/ui/forms/file_list.h"
#include "app/ui/forms/localise.h"
#include "app/ui/pages/scheduler.h"
#include "app/ui/forms/twips.h"

namespace vorlane {
namespace {

// Without autoFillBackground the label would not paint the palette's Window colour. The parent
// owns the box, so the result can be ignored.
QLabel* LegendBox(QWidget* parent, const QColor& colour, QRect place) {
  auto* box = new QLabel(parent);
  box->setGeometry(place);
  box->setFrameShape(QFrame::Box);
  box->setAutoFillBackground(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, colour);
  box->setPalette(palette);
  return box;
}

}  // namespace

SchedSet::SchedSet(Settings& settings, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      enabledBox_(new QCheckBox("Enable scheduling", this)),
      scheduler_(new Scheduler(this)),
      finishLabel_(new QLabel("When scheduled run has finished", this)),
      finishProfile_(new QComboBox(this)) {
  setObjectName("SchedSet");
  setFixedSize(Twips::ToPixels(6000, 0, 6000, 4500).size());
  enabledBox_->setGeometry(Twips::ToPixels(120, 60, 2250, 300));
  enabledBox_->setToolTip("This allows you to schedule Vorlane to start and stop at specific times.");
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(Twips::ToPixels(2400, 210, 3480, 30));
  scheduler_->move(Twips::ToPixels(120, 420, 0, 0).topLeft());

  // Legend and resolution to the right of the grid.
  const int side = 4290;
  // The legend colours are fixed here and not read from the grid, so a call to SetColour on the
  // Scheduler does not change them.
  LegendBox(this, Qt::white, Twips::ToPixels(side, 450, 195, 195));
  legend_[0] = new QLabel("Idle", this);
  legend_[0]->setGeometry(Twips::ToPixels(side + 270, 420, 1300, 255));
  LegendBox(this, QColor(0, 0, 255), Twips::ToPixels(side, 750, 195, 195));
  legend_[1] = new QLabel("Running", this);
  legend_[1]->setGeometry(Twips::ToPixels(side + 270, 720, 1300, 255));
  const char* intervals[] = {"Hourly", "Half hourly", "Quarter hourly", "5 minutes"};
  // The two groups keep the interval and finish buttons apart; radio buttons with the same parent
  // would otherwise form one set with a single choice. The button ids are the numbers SetInterval
  // and SelectedFinish work with.
  auto* intervalGroup = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    interval_[i] = new QRadioButton(intervals[i], this);
    // Buttons are 300 twips apart, so the last one, "5 minutes", is at 1170 + 3 * 300 = 2070.
    interval_[i]->setGeometry(Twips::ToPixels(side, 1170 + i * 300, 1600, 285));
    intervalGroup->addButton(interval_[i], i);
  }
  connect(intervalGroup, &QButtonGroup::idClicked, this, [this](int i) { scheduler_->SetInterval(i); });

  finishLabel_->setGeometry(Twips::ToPixels(120, 3120, 3000, 255));
  const char* finishes[] = {"Do nothing", "Exit Vorlane", "Load profile"};
  const char* tips[] = {"Just stop running when the finish time is reached.",
                        "Shutdown Vorlane when the finish time is reached.",
                        "Switch profile when the finish time is reached."};
  auto* finishGroup = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    finish_[i] = new QRadioButton(finishes[i], this);
    finish_[i]->setToolTip(tips[i]);
    finish_[i]->setGeometry(Twips::ToPixels(240 + i * 1500, 3420, 1450, 285));
    finishGroup->addButton(finish_[i], i);
  }
  connect(finishGroup, &QButtonGroup::idClicked, this, [this](int) { FinishClick(); });
  finishProfile_->setGeometry(Twips::ToPixels(240, 3780, 3000, 315));
  finishProfile_->setEditable(false);
  connect(enabledBox_, &QCheckBox::clicked, this, [this] { EnabledClick(); });
  // Checking a button in code does not emit idClicked, so the grid is not told; this must agree
  // with the interval a new Scheduler starts with.
  interval_[0]->setChecked(true);
  LocaliseControls(this);
}

std::optional<std::string> SchedSet::Description() const {
  return "The scheduling feature allows you to set the times between which you wish Vorlane to run, and what "
         "action should be taken at the end of a schedule.";
}

// The last case is the fallback, so 2 is also the answer when no button is checked, as after a
// fresh page has loaded an action outside 0 to 2.
int SchedSet::SelectedFinish() const {
  if (finish_[0]->isChecked()) return 0;
  if (finish_[1]->isChecked()) return 1;
  return 2;
}

void SchedSet::Load() {
  const Settings& s = settings_;
  enabledBox_->setChecked(s.ScheduleEnabled);
  const std::string* days[] = {&s.ScheduleDay1, &s.ScheduleDay2, &s.ScheduleDay3, &s.ScheduleDay4,
                               &s.ScheduleDay5, &s.ScheduleDay6, &s.ScheduleDay7};
  // The grid numbers the days from 1 and the array from 0.
  for (int day = 1; day <= 7; ++day) scheduler_->SetDayData(day, *days[day - 1]);
  // The range test guards the array index; a stored action outside it leaves the buttons as they
  // were.
  if (s.ScheduleFinishAction >= 0 && s.ScheduleFinishAction <= 2) finish_[s.ScheduleFinishAction]->setChecked(true);
  // FillFileList needs both counters, but the page has no use for their values.
  int32_t count = 0;
  int64_t total = 0;
  FillFileList(*finishProfile_, settings_.ActiveFolders().ProfilesFolder, "*.*", count, total);
  // The stored name, an exact match first, else one that differs only in case.
  const QString wanted = QString::fromStdString(s.ScheduleFinishProfile);
  int index = finishProfile_->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) index = finishProfile_->findText(wanted, Qt::MatchFixedString);
  // An index of -1 leaves the list without a selection, for instance when the profile's file is
  // gone. Check then objects if "Load profile" is chosen.
  finishProfile_->setCurrentIndex(index);
  // Setting the check box in code runs no click handler, so the enabled states are brought up to
  // date here.
  EnabledClick();
}

void SchedSet::EnabledClick() {
  const bool on = enabledBox_->isChecked();
  scheduler_->SetEnabled(on);
  for (QLabel* label : legend_) label->setEnabled(on);
  for (QRadioButton* option : interval_) option->setEnabled(on);
  finishLabel_->setEnabled(on);
  for (QRadioButton* option : finish_) option->setEnabled(on);
  // Must come last, because FinishClick reads whether the "Load profile" button is enabled.
  FinishClick();
}

void SchedSet::FinishClick() {
  finishProfile_->setEnabled(SelectedFinish() == 2 && finish_[2]->isEnabled());
}

std::optional<bool> SchedSet::Check(bool setFocus) {
  if (!enabledBox_->isChecked()) return true;
  if (SelectedFinish() == 2 && finishProfile_->currentIndex() < 0) {
    // Unlike the PTZ page, this either moves the focus or shows the message, not both.
    if (setFocus) finishProfile_->setFocus();
    else ShowMessage(kSelectFinishProfile, msgbox::kOKOnly);
    return false;
  }
  return true;
}

void SchedSet::Save() {
  Settings& s = settings_;
  s.ScheduleEnabled = enabledBox_->isChecked();
  std::string* days[] = {&s.ScheduleDay1, &s.ScheduleDay2, &s.ScheduleDay3, &s.ScheduleDay4,
                         &s.ScheduleDay5, &s.ScheduleDay6, &s.ScheduleDay7};
  // The week is stored even with scheduling off, so it is there when scheduling is switched on
  // again.
  for (int day = 1; day <= 7; ++day) *days[day - 1] = scheduler_->DayData(day);
  s.ScheduleFinishAction = static_cast<int16_t>(SelectedFinish());
  // For the other actions the stored profile name stays, so a later return to "Load profile" finds
  // it.
  if (SelectedFinish() == 2) s.ScheduleFinishProfile = finishProfile_->currentText().toStdString();
  // With scheduling off, the archive choices 0 and 1 are replaced by 2; other values are left
  // alone.
  if (!s.ScheduleEnabled && (s.ArchiveWhen == 0 || s.ArchiveWhen == 1)) s.ArchiveWhen = 2;
}

void RegisterSchedulePages() {
  RegisterSettingsPage("SchedSet", [](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
    // Gives no page when the settings are missing, where the PTZ pages raise an error.
    if (services.settings == nullptr) return nullptr;
    return std::make_unique<SchedSet>(*services.settings);
  });
}

}  // namespace vorlane
