/*
 * Builds the page for running a command line on an alert and moves its values between the controls
 * and the settings. Load fills the controls and Save writes them back, then hands the three rate
 * limits to the live execute trigger if there is one. One tick box governs the other controls, and
 * ApplyEnabling has to follow each change of it. Test starts the text in the box directly, without
 * saving first.
 */
#include "app/ui/pages/execute_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

#include "app/alerts/command_line_start.h"
#include "app/common/error_report.h"
#include "app/common/message_box.h"
#include "app/engine/detection/triggers.h"
#include "app/settings/settings.h"
#include "app/ui/forms/east_asian_font.h"
#include "app/ui/services/file_dialogs.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/forms/localise.h"
#include "app/ui/pages/alert_page_parts.h"
#include "app/ui/pages/page_layout.h"
#include "platform/core/errors.h"

namespace vorlane {

// Creates the controls, translates them, then connects the signals. Values come later, from Load.
// Settings are required because Load and Save use the pointer unchecked; triggers may be null,
// which Save allows for.
ExecuteSet::ExecuteSet(const PageServices& services, QWidget* parent) : QWidget(parent), services_(services) {
  if (services_.settings == nullptr) RaiseError(err::kCannotCreateObject, "The execute page needs the settings");
  setObjectName("ExecuteSet");
  resize(Px(6615), Px(1500));

  // East Asian locales get a wider box, 3600 + 120 = 3720 twips instead of 3600.
  enable_ = AddPageCheckBox(this, "EnableExecute", "E&xecute External Application",
                            TwipsRect(120, 0, 3600 + (IsEastAsianLocale() ? 120 : 0), 255),
                            "Enables Vorlane to execute an external program when motion is detected.");
  command_ = AddPageTextBox(this, "ExecuteBox", TwipsRect(1380, 360, 4500, 285),
                            "The command to be executed when motion is detected.");
  labels_[0] = AddPageLabel(this, "ExecuteLabel", "&Application", TwipsRect(120, 390, 1200, 255));
  labels_[0]->setBuddy(command_);
  labels_[0]->setToolTip(command_->toolTip());
  select_ = AddPageButton(this, "ExecuteBoxSelect", "...", TwipsRect(5940, 360, 400, 285));

  const QString triggerTip = "Vorlane will execute this command when the trigger condition has been met.";
  // The range comes from Trigger itself, so the box and the trigger share the same bounds.
  triggerOn_ = AddPageNumberBox(this, "ExecuteTriggerOn", TwipsRect(1260, 720, 700, 285), Trigger::kMinEvents,
                                Trigger::kMaxEvents, triggerTip);
  triggerDelay_ = AddPageNumberBox(this, "ExecuteTriggerOnDelay", TwipsRect(2980, 720, 800, 285), 1,
                                   std::numeric_limits<int32_t>::max(), triggerTip);
  labels_[1] = AddPageLabel(this, "TriggerOnLabel", "Trigger on", TwipsRect(120, 750, 1100, 255));
  labels_[2] = AddPageLabel(this, "TriggerDelayLabel", "events in", TwipsRect(2040, 750, 900, 255));
  labels_[3] = AddPageLabel(this, "TriggerDelayUnit", "seconds", TwipsRect(3840, 750, 900, 255));
  // Labels 1 to 3 form the trigger row and 4 to 5 the buffer row; the two tooltip loops depend on
  // this order.
  for (int i = 1; i < 4; ++i) labels_[i]->setToolTip(triggerTip);
  const QString bufferTip =
      "Stops Vorlane executing too many copies of this command if there is a lot of motion";
  buffer_ = AddPageNumberBox(this, "ExecuteBufferBox", TwipsRect(2980, 1080, 800, 285), 0,
                             std::numeric_limits<int32_t>::max(), bufferTip);
  labels_[4] = AddPageLabel(this, "BufferLabel", "&Buffer time between triggers", TwipsRect(120, 1110, 2800, 255));
  labels_[4]->setBuddy(buffer_);
  labels_[5] = AddPageLabel(this, "BufferUnit", "seconds", TwipsRect(3840, 1110, 900, 255));
  for (int i = 4; i < 6; ++i) labels_[i]->setToolTip(bufferTip);

  // Gets only the page, so a control has to be created above this call to be included.
  LocaliseControls(this);

  // clicked fires for the user's clicks but not for setChecked, which is why Load calls
  // ApplyEnabling itself.
  connect(enable_, &QCheckBox::clicked, this, [this] { ApplyEnabling(); });
  connect(select_, &QPushButton::clicked, this, [this] {
    // Qt does not support exceptions passing out of a slot into its event loop, so errors are
    // reported here.
    try {
      SelectProgram();
    } catch (...) {
      ReportError(CurrentError(), 0, "ExecuteBoxSelect_Click", "ExecuteSet");
    }
  });
}

std::optional<std::string> ExecuteSet::Description() const {
  return "Vorlane allows you to run an application when an alert is triggered, and set a delay before the "
         "application is run again. This can be used, for example, to send SMS messages.";
}

// Makes the whole page follow the tick box, and passes the same state on as "test" so that testing
// is offered only while execution is switched on.
void ExecuteSet::ApplyEnabling() {
  // A tick in a disabled box counts as off.
  const bool on = enable_->isEnabled() && enable_->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{command_, select_, triggerOn_, triggerDelay_, buffer_}) {
    control->setEnabled(on);
  }
  for (QLabel* label : labels_) label->setEnabled(on);
  RaiseSetState("test", on);
}

void ExecuteSet::SelectProgram() {
  OpenFileArgs args;
  args.dialogTitle = "Select the executable to run";
  args.filter = "All Files (*)|*";
  args.fileName = command_->text().toStdString();
  const FileDialogOutputs picked = ShowOpen(args);
  // A cancelled dialog or an empty name leaves the command as it was.
  if (!picked.ok || picked.fileName.empty()) return;
  // The command line is split into arguments: a path with blanks has to stay one piece.
  command_->setText(QString::fromStdString(QuoteProgramPath(picked.fileName)));
}

// The tick comes first and ApplyEnabling right after it. The other values are filled in even when
// execution is off, so they are there when the user switches it on.
void ExecuteSet::Load() {
  const Settings& settings = *services_.settings;
  enable_->setChecked(settings.ExecuteEnabled);
  ApplyEnabling();
  command_->setText(QString::fromStdString(settings.ExecuteString));
  triggerOn_->SetValue(settings.ExecuteTriggerEvents);
  triggerDelay_->SetValue(settings.ExecuteTriggerDelay);
  buffer_->SetValue(settings.ExecuteBuffer);
}

// Stores the page in the settings, then updates the running trigger so that new limits apply
// without a restart. With no triggers the settings are still written in full.
void ExecuteSet::Save() {
  Settings& settings = *services_.settings;
  settings.ExecuteEnabled = enable_->isChecked();
  settings.ExecuteString = command_->text().toStdString();
  settings.ExecuteBuffer = buffer_->Value();
  settings.ExecuteTriggerEvents = triggerOn_->Value();
  settings.ExecuteTriggerDelay = triggerDelay_->Value();
  if (services_.triggers == nullptr) return;
  Trigger& trigger = services_.triggers->ExecuteTrigger;
  trigger.SetBuffer(settings.ExecuteBuffer);
  trigger.SetTriggerEvents(settings.ExecuteTriggerEvents);
  trigger.SetTriggerDelay(settings.ExecuteTriggerDelay);
}

// Runs what the box shows now, saved or not, and looks at neither the tick box nor the rate
// limits. The message tells only whether the start succeeded, not how the program ended.
void ExecuteSet::Test() {
  const CommandStart start = StartCommandLine(command_->text().toStdString());
  ShowMessage(start.started ? "Application executed OK" : "Error executing application", msgbox::kOKOnly);
}

// Registers a factory under the page's name, so a page is built only when the registry calls it.
void RegisterExecutePage() {
  RegisterSettingsPage("ExecuteSet", [](const PageServices& services) -> std::unique_ptr<SettingsPanel> {
    return std::make_unique<ExecuteSet>(services);
  });
}

}  // namespace vorlane
