/*
 * Builds a six-tab settings dialog, fills it from the settings and keeps its controls enabled or
 * disabled to match one another. Show creates or raises the window; the constructor builds four
 * tabs in code, embeds ready-made pages in the other two and only then loads the values. Ticking a
 * box that others depend on leads to ApplyRules, which works out the enabled states anew. Opening
 * the Archive tab starts a disk scan, once per window, whose text arrives through a callback.
 * Closing stops that scan while the controls still exist.
 */
#include "app/ui/globalset/global_set.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "app/common/error_report.h"
#include "app/common/message_box.h"
#include "app/common/text_helpers.h"
#include "app/engine/detection/trigger.h"
#include "app/settings/settings.h"
#include "app/ui/globalset/disk_statistics.h"
#include "app/ui/kit/help_link.h"
#include "app/ui/forms/localise.h"
#include "app/ui/kit/number_box.h"
#include "app/ui/kit/time_box.h"
#include "app/ui/pages/security_pages.h"
#include "app/ui/pages/settings_pages.h"
#include "app/ui/pages/web_pages.h"
#include "app/ui/forms/twips.h"
#include "platform/files/files.h"
#include "platform/ini/userstore.h"

namespace vorlane {
namespace {

// Indexed by tab, in the order the constructor adds the pages. TabShown reads it with the tab's
// index, so the two orders must change together.
constexpr int kHelpContexts[6] = {46, 47, 39, 34, 43, 421};

// Holds the one registered window. A QPointer turns null by itself when the widget is deleted, so
// Open and Show do not meet a dangling pointer after Qt has destroyed the window.
QPointer<GlobalSet>& OpenWindow() {
  static QPointer<GlobalSet> window;
  return window;
}

// Returns the widget with its own type, so a control can be created, named and assigned to its
// member in one expression.
template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  return Named(new QLabel(text, parent), name);
}

// The label's "&" letter moves the focus to the control.
QLabel* Buddy(QLabel* label, QWidget* control) {
  label->setBuddy(control);
  return label;
}

QLineEdit* ReadOnlyBox(QWidget* parent, const char* name) {
  auto* box = Named(new QLineEdit(parent), name);
  box->setReadOnly(true);
  return box;
}

// Takes whole numbers from 0 to the largest 32-bit value unless the caller narrows the range. The
// first character of suffix is read, so it may be empty but not null. The minimum width is 1095 /
// 15 = 73 pixels.
NumberBox* Number(QWidget* parent, const char* name, const char* suffix = "", int32_t max = 2147483647,
                  int32_t min = 0) {
  auto* box = Named(new NumberBox(parent), name);
  box->SetMin(min);
  box->SetMax(max);
  if (*suffix != '\0') box->SetSuffix(suffix);
  box->setMinimumWidth(Twips::ToPixels(1095));
  return box;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* button = Named(new QPushButton(text, parent), name);
  // Push buttons in a dialog are auto-default, so one with the focus would take the Enter key.
  // With that off, Enter stays with the OK button, the dialog's default.
  button->setAutoDefault(false);
  return button;
}

// A bold section heading followed by a line.
QWidget* Section(QWidget* parent, const QString& text) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(text, row);
  // A copy of the label's font is changed and set back. LocaliseControls later finds that the
  // label has a font of its own and starts from it, not from the class default, which is not bold.
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  auto* line = new QFrame(row);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(label);
  // Stretch 1 lets the line take the width the heading leaves.
  layout->addWidget(line, 1);
  return row;
}

// Inverted puts the minimum at the right end in a left-to-right layout. The page keys and the
// wheel are inverted along with the drawing, so Page Up still moves the handle to the right;
// setting just one of the two would make them disagree.
QSlider* Bar(QWidget* parent, const char* name, int min, int max, int pageStep, bool inverted) {
  auto* bar = Named(new QSlider(Qt::Horizontal, parent), name);
  bar->setRange(min, max);
  bar->setPageStep(pageStep);
  bar->setInvertedAppearance(inverted);
  bar->setInvertedControls(inverted);
  return bar;
}

// Round to the nearest whole number, halves to even.
int32_t RoundEven(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// Shows the time part of a date counted in days, where the fraction is the time: 0.75 x 1440 =
// 1080 minutes, so 18:00. The sign is dropped because the fraction of an OLE date counts forward
// even before day zero: -1.25 is 06:00, not 18:00.
QString TimeOfDay(OleDate date) {
  double fraction = std::fabs(date - std::trunc(date));
  // The small addition keeps a time stored a hair under its minute, such as 359.9999999, from
  // being shown a minute early. The remainder turns a sum that reaches 1440 into 00:00.
  int32_t minutes = static_cast<int32_t>(std::floor(fraction * 1440 + 1e-6)) % 1440;
  return QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
}

}  // namespace

// The profile's name is part of the file name, so each profile has an entry of its own. No
// separator is added after the folder. LoadControls looks for this file to set the start-up tick.
std::string AutostartEntryPath(const std::string& profile) {
  return SpecialFolderPath(7) + "Vorlane (" + profile + ")" + std::string(ShortcutExtension);
}

GlobalSet* GlobalSet::Open() { return OpenWindow().data(); }

GlobalSet* GlobalSet::Show(const GlobalSetServices& services) {
  GlobalSet* open = OpenWindow().data();
  // A closed window is hidden first and deleted later, so the pointer may still name one on its
  // way out. Only a visible window is brought forward; otherwise a new one is made and takes over
  // the pointer. A minimised window counts as visible, hence the showNormal.
  if (open != nullptr && open->isVisible()) {
    if (open->isMinimized()) open->showNormal();
    open->raise();
    open->activateWindow();
    return open;
  }
  auto* window = new GlobalSet(services);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // finished covers the ways out that go through done, where the dialog may be hidden without a
  // close event; the attribute above covers close. Deleting later lets the running event handler
  // return before the window goes, and asking twice is allowed.
  connect(window, &QDialog::finished, window, &QObject::deleteLater);
  OpenWindow() = window;
  window->show();
  return window;
}

// The order matters: the controls of the first four tabs must exist before LoadControls sets a
// value, since that can emit toggled, and ApplyRules touches controls on all four.
// services.pages.settings must point to settings, as it is used here without a check.
GlobalSet::GlobalSet(GlobalSetServices services, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      services_(std::move(services)) {
  setObjectName(kObjectName);
  setWindowTitle("Vorlane - Settings");
  auto* layout = new QVBoxLayout(this);
  auto* title = Label(this, "TitleLabel", "Settings");
  QFont bold = title->font();
  bold.setPointSizeF(12);
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  auto* description = Label(this, "DescriptionLabel",
                            "Here you can set Vorlane's mode of operation. You can use it as a webcam, to save a single "
                            "current image, with a suitable web page, a time-lapse system with a history web page, or "
                            "as a motion detection system.");
  description->setWordWrap(true);
  layout->addWidget(description);

  tabs_ = Named(new QTabWidget(this), "TabStrip");
  layout->addWidget(tabs_, 1);
  const char* names[6] = {"General", "Mode", "Timespan", "Archive", "Security", "HTTP server"};
  QWidget* pages[6];
  for (int i = 0; i < 6; ++i) {
    pages[i] = new QWidget(tabs_);
    pages[i]->setObjectName(QString("Tab%1").arg(i));
    pages[i]->setProperty("HelpContextID", kHelpContexts[i]);
    tabs_->addTab(pages[i], names[i]);
  }
  BuildGeneralTab(pages[0]);
  BuildModeTab(pages[1]);
  BuildTimespanTab(pages[2]);
  BuildArchiveTab(pages[3]);

  Settings& settings = *services_.pages.settings;
  // Both the unique_ptr and the parent page own this widget. Members are destroyed before the
  // dialog's child widgets, and a deleted child leaves its parent's list, so it is deleted once.
  // The same goes for http_.
  security_ = std::make_unique<SecuritySet>(settings, pages[4]);
  // The pages place their controls themselves: they keep their own size on the tab.
  security_->setMinimumSize(security_->size());
  auto* securityLayout = new QVBoxLayout(pages[4]);
  securityLayout->addWidget(security_.get());
  // The stretch takes the spare height, so the page stays at the top of the tab.
  securityLayout->addStretch(1);
  http_ = std::make_unique<HTTPServerSet>(services_.pages, pages[5]);
  http_->setMinimumSize(http_->size());
  auto* httpLayout = new QVBoxLayout(pages[5]);
  httpLayout->addWidget(http_.get());
  httpLayout->addStretch(1);

  auto* buttons = new QHBoxLayout;
  auto* help = Named(new HelpLink(this), "HelpLink1");
  buttons->addWidget(help);
  buttons->addStretch(1);
  ok_ = Named(new QPushButton("OK", this), "OKButton");
  ok_->setDefault(true);
  cancel_ = Button(this, "CancelButton", "Cancel");
  // 1215 x 375 twips is 81 x 25 pixels.
  for (QPushButton* button : {ok_, cancel_}) button->setFixedSize(Twips::ToPixels(1215), Twips::ToPixels(375));
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &GlobalSet::OKClicked);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  // The scan hands its text over on the thread that owns it, here the window's, so the box can be
  // written directly. The callback uses the window, so the scan must not outlive it; being a
  // member sees to that.
  scan_ = std::make_unique<DiskStatisticsScan>([this](const std::string& text) {
    diskStills_->setText(QString::fromStdString(text));
  });

  // Runs after the last control is made, because it goes through the child widgets that exist at
  // this moment.
  LocaliseControls(this);
  LoadControls();
  security_->Load();
  http_->Load();
  // Connected only now: adding the first tab already changes the current index, and TabShown would
  // run in the middle of construction. Tab 0 is therefore announced by hand on the next line.
  connect(tabs_, &QTabWidget::currentChanged, this, &GlobalSet::TabShown);
  TabShown(0);
  // The working-path notice: shown when the focus leaves the path controls after an edit.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
    if (!pathEdited_ || closing_) return;
    if (from != workingPath_ && from != workingPathSelect_) return;
    // A null target means the focus went to no widget of the program, as when another program is
    // activated. The edit stays pending, and the notice comes once the focus moves from a path
    // control to some other control.
    if (to == workingPath_ || to == workingPathSelect_ || to == nullptr) return;
    // Cleared first, so one edit gives one notice even while the message box keeps events running.
    pathEdited_ = false;
    ShowMessage("This change doesn't take effect until Vorlane is restarted");
  });
}

GlobalSet::~GlobalSet() {
  // The focus moves while the widgets go: the notice must not run on a half-destroyed window.
  disconnect(qApp, nullptr, this, nullptr);
  // Called here too because a window can be deleted without being closed. The scan is stopped
  // while the box its callback writes to still exists.
  Closing();
  // A newer window may have taken over the pointer while this one waited for deletion; that entry
  // must stay.
  if (OpenWindow().data() == this) OpenWindow() = nullptr;
}

// Lays the page out on a five-column grid. row moves on with the last control of each line, so a
// control added to a line goes before that one. Unless told otherwise, Qt gives the Tab key the
// order in which controls are created, so moving a creation changes that order as well.
void GlobalSet::BuildGeneralTab(QWidget* page) {
  auto* grid = new QGridLayout(page);
  int row = 0;
  workingPath_ = Named(new QLineEdit(page), "WorkingPathBox");
  grid->addWidget(Buddy(Label(page, "GeneralLabel0", "&Working path"), workingPath_), row, 0);
  workingPathSelect_ = Button(page, "WorkingPathSelect", "...");
  grid->addWidget(workingPath_, row, 1, 1, 3);
  grid->addWidget(workingPathSelect_, row++, 4);
  quality_ = Bar(page, "ImageQualityBox", 1, 100, 10, false);
  grid->addWidget(Buddy(Label(page, "GeneralLabel1", "Image &quality"), quality_), row, 0);
  auto* qualityRow = new QHBoxLayout;
  qualityRow->addWidget(new QLabel("Low", page));
  qualityRow->addWidget(quality_, 1);
  qualityRow->addWidget(new QLabel("High", page));
  grid->addLayout(qualityRow, row, 1, 1, 3);
  qualityLabel_ = ReadOnlyBox(page, "ImageQualityLabel");
  qualityLabel_->setMaximumWidth(Twips::ToPixels(600));
  grid->addWidget(qualityLabel_, row++, 4);
  enableMonitor_ = Named(new QCheckBox("Monitor &feed", page), "EnableMonitor");
  monitorPath_ = Named(new QLineEdit(page), "MonitorPath");
  monitorPathSelect_ = Button(page, "MonitorPathSelect", "...");
  grid->addWidget(enableMonitor_, row, 0);
  grid->addWidget(monitorPath_, row, 1, 1, 3);
  grid->addWidget(monitorPathSelect_, row++, 4);
  delay_ = Number(page, "DelayBox", "ms", 60000);
  grid->addWidget(Buddy(Label(page, "GeneralLabel2", "&Update rate"), delay_), row, 0);
  grid->addWidget(delay_, row, 1);
  startDelay_ = Named(new QCheckBox("Wait &before monitoring", page), "StartDelay");
  startDelayTime_ = Number(page, "StartDelayTime", "s");
  grid->addWidget(startDelay_, row, 2);
  grid->addWidget(startDelayTime_, row++, 3);
  systemTray_ = Named(new QCheckBox("Minimise to system &tray", page), "SystemTray");
  saveZoomed_ = Named(new QCheckBox("Save &zoomed images", page), "SaveZoomed");
  grid->addWidget(systemTray_, row, 0, 1, 2);
  grid->addWidget(saveZoomed_, row++, 2, 1, 3);
  showStatus_ = Named(new QCheckBox("&Show the window used for FTP, Dial up, and Archive status", page),
                      "MiscShowStatus");
  grid->addWidget(showStatus_, row++, 0, 1, 5);
  bypassWizard_ = Named(new QCheckBox("B&ypass setup wizard", page), "BypassWizard");
  grid->addWidget(bypassWizard_, row++, 0, 1, 5);
  grid->addWidget(Section(page, "Startup "), row++, 0, 1, 5);
  autoRun_ = Named(new QCheckBox("St&art this profile when windows starts up", page), "AutoRun");
  autoStart_ = Named(new QCheckBox("Automatically start m&onitoring on loading this profile", page), "AutoStart");
  autoHide_ = Named(new QCheckBox("Automatically &minimise when loading this profile", page), "AutoHide");
  for (QCheckBox* box : {autoRun_, autoStart_, autoHide_}) grid->addWidget(box, row++, 0, 1, 5);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);

  // valueChanged fires for the program's changes as well as the user's, but not when the value
  // stays the same; LoadControls writes the text itself for that case.
  connect(quality_, &QSlider::valueChanged, this, [this](int value) { qualityLabel_->setText(QString::number(value)); });
  // textEdited fires for typing and not for setText, so filling the box in LoadControls does not
  // count as an edit.
  connect(workingPath_, &QLineEdit::textEdited, this, [this] { pathEdited_ = true; });
  connect(workingPathSelect_, &QPushButton::clicked, this, [this] {
    BrowseFolder(workingPath_, "Select the path to save the stills and videos");
    pathEdited_ = true;
  });
  connect(monitorPathSelect_, &QPushButton::clicked, this, [this] { BrowseSave(monitorPath_); });
  // setChecked does not emit clicked, which is why LoadControls calls BypassWizardChanged itself.
  connect(bypassWizard_, &QCheckBox::clicked, this, [this](bool ticked) { BypassWizardChanged(ticked); });
  // toggled, unlike clicked, also fires when the program changes the tick, so the dependent boxes
  // follow either way.
  for (QCheckBox* box : {enableMonitor_, startDelay_}) connect(box, &QCheckBox::toggled, this, &GlobalSet::ApplyRules);
}

// The index of each detection_ button is the stored mode: 0 web camera, 1 time-lapse, 2 motion.
// They are made and shown in the order 2, 0, 1, so the position on the page says nothing about the
// mode. They exclude one another because they share a parent; another radio button placed straight
// on this page would join the set.
void GlobalSet::BuildModeTab(QWidget* page) {
  auto* grid = new QGridLayout(page);
  int row = 0;
  detection_[2] = Named(new QRadioButton("&Motion detection", page), "Detection2");
  detection_[0] = Named(new QRadioButton("&Web camera", page), "Detection0");
  detection_[1] = Named(new QRadioButton("Time-&lapse camera", page), "Detection1");
  auto* modes = new QHBoxLayout;
  for (int i : {2, 0, 1}) {
    modes->addWidget(detection_[i]);
    // A change of mode emits toggled twice, for the button that goes off and for the one that goes
    // on. ApplyRules reads the whole state each time, so the last call settles it.
    connect(detection_[i], &QRadioButton::toggled, this, &GlobalSet::ApplyRules);
  }
  grid->addLayout(modes, row++, 0, 1, 5);

  motionLabels_[0] = Label(page, "MotionLabel0", "&Sensitivity");
  motionLabels_[1] = Label(page, "MotionLabel1", "Less");
  motionLabels_[2] = Label(page, "MotionLabel2", "More");
  // Inverted, so the value falls from left to right: 200 stands at "Less" and 0 at "More". The box
  // beside it shows the value itself, which is therefore lower the nearer the handle is to "More".
  sensitivity_ = Bar(page, "Sensitivity", 0, 200, 20, true);
  sensitivityLabel_ = ReadOnlyBox(page, "SensitivityLabel");
  motionLabels_[3] = Label(page, "MotionLabel3", "Light &conditions");
  motionLabels_[4] = Label(page, "MotionLabel4", "Stable");
  motionLabels_[5] = Label(page, "MotionLabel5", "Variable");
  // 0 to 100 stands for a setting held as a fraction, which LoadControls multiplies by 100. This
  // bar is inverted as well: 100 is at "Stable" and 0 at "Variable".
  cloud_ = Bar(page, "CloudFilterLevel", 0, 100, 10, true);
  cloudLabel_ = ReadOnlyBox(page, "CloudFilterLevelLabel");
  for (QLineEdit* box : {sensitivityLabel_, cloudLabel_}) box->setMaximumWidth(Twips::ToPixels(600));
  // The casts hold because Label filled these entries just above; an entry given another kind of
  // widget would break them.
  static_cast<QLabel*>(motionLabels_[0])->setBuddy(sensitivity_);
  static_cast<QLabel*>(motionLabels_[3])->setBuddy(cloud_);
  grid->addWidget(motionLabels_[0], row, 0);
  grid->addWidget(motionLabels_[1], row, 1);
  grid->addWidget(sensitivity_, row, 2);
  grid->addWidget(motionLabels_[2], row, 3);
  grid->addWidget(sensitivityLabel_, row++, 4);
  grid->addWidget(motionLabels_[3], row, 0);
  grid->addWidget(motionLabels_[4], row, 1);
  grid->addWidget(cloud_, row, 2);
  grid->addWidget(motionLabels_[5], row, 3);
  grid->addWidget(cloudLabel_, row++, 4);

  zoomMonitor_ = Named(new QCheckBox("&Zoom video on motion", page), "AutoZoomMonitor");
  zoomMotion_ = Named(new QCheckBox("Z&oom motion on motion", page), "AutoZoomMotion");
  popup_ = Named(new QCheckBox("&Popup on motion", page), "Popup");
  crosshairs_ = Named(new QCheckBox("&Track crosshairs", page), "TrackCrosshairs");
  grid->addWidget(zoomMonitor_, row, 0, 1, 2);
  grid->addWidget(zoomMotion_, row++, 2, 1, 3);
  grid->addWidget(popup_, row, 0, 1, 2);
  grid->addWidget(crosshairs_, row++, 2, 1, 3);
  zoomDelay_ = Number(page, "ZoomDelay", "s", 60000);
  zoomDelayLabel_ = Buddy(Label(page, "TimingLabel3", "Zoom out &delay"), zoomDelay_);
  advanced_ = Button(page, "AdvancedButton", "&Advanced...");
  grid->addWidget(zoomDelayLabel_, row, 0);
  grid->addWidget(zoomDelay_, row, 1);
  grid->addWidget(advanced_, row++, 4);

  capturePath_ = Named(new QLineEdit(page), "CapturePath");
  captureLabel_[0] = Buddy(Label(page, "CaptureLabel0", "Webcam capture &file"), capturePath_);
  capturePathSelect_ = Button(page, "CapturePathSelect", "...");
  grid->addWidget(captureLabel_[0], row, 0);
  grid->addWidget(capturePath_, row, 1, 1, 3);
  grid->addWidget(capturePathSelect_, row++, 4);
  captureTemplate_ = Named(new QCheckBox("&Save HTML page template", page), "CaptureTemplate");
  templateName_ = Named(new QComboBox(page), "CaptureTemplateName");
  captureSettings_ = Button(page, "CaptureSettings", "&HTML settings");
  grid->addWidget(captureTemplate_, row, 0, 1, 2);
  grid->addWidget(templateName_, row, 2, 1, 2);
  grid->addWidget(captureSettings_, row++, 4);
  templateFileName_ = Named(new QLineEdit(page), "CaptureTemplateFileName");
  captureLabel_[1] = Buddy(Label(page, "CaptureLabel1", "&Destination filename"), templateFileName_);
  grid->addWidget(captureLabel_[1], row, 0);
  grid->addWidget(templateFileName_, row++, 1, 1, 3);
  captureLabel_[2] = Label(page, "CaptureLabel2", "See a preview of your template");
  preview_ = Button(page, "CaptureTemplatePreview", "&Preview");
  grid->addWidget(captureLabel_[2], row, 0, 1, 2);
  grid->addWidget(preview_, row++, 4);
  delayAmt_ = Number(page, "DelayAmt");
  timeLapseLabel_ = Buddy(Label(page, "TimeLapseLabel", "Take a snapshot &every"), delayAmt_);
  delayInterval_ = Named(new QComboBox(page), "DelayInterval");
  // Filling the list selects Seconds before the handler below is connected. The amount box already
  // has the maximum that belongs to seconds, so nothing is missed.
  delayInterval_->addItems({"Seconds", "Minutes", "Hours"});
  grid->addWidget(timeLapseLabel_, row, 0);
  grid->addWidget(delayAmt_, row, 1);
  grid->addWidget(delayInterval_, row++, 2);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(2, 1);

  connect(sensitivity_, &QSlider::valueChanged, this,
          [this](int value) { sensitivityLabel_->setText(QString::number(value)); });
  connect(cloud_, &QSlider::valueChanged, this, [this](int value) { cloudLabel_->setText(QString::number(value)); });
  for (QCheckBox* box : {zoomMonitor_, zoomMotion_, captureTemplate_})
    connect(box, &QCheckBox::toggled, this, &GlobalSet::ApplyRules);
  // The amount's maximum follows the unit, so amount x unit fits 32 bits.
  connect(delayInterval_, &QComboBox::currentIndexChanged, this, [this](int unit) {
    // The entry's position gives the unit: 0 seconds, 1 minutes, 2 hours. For hours the limit is
    // 2147483647 / 3600 = 596523, and 596523 x 3600 = 2147482800 still fits, while one hour more
    // would not. No selection, -1, is treated as seconds.
    const int32_t perUnit = unit == 2 ? 3600 : unit == 1 ? 60 : 1;
    delayAmt_->SetMax(2147483647 / perUnit);
  });
  connect(advanced_, &QPushButton::clicked, this, [] {
    // An exception must not leave a slot and pass through Qt's event loop, so it is caught and
    // reported here.
    try {
      ShowSettingsPage("AdvancedSet", 1);
    } catch (...) {
      ReportError(CurrentError(), 0, "AdvancedButton_Click", "GlobalSet");
    }
  });
  connect(captureSettings_, &QPushButton::clicked, this, [] {
    try {
      ShowSettingsPage("HTMLSet", 1);
    } catch (...) {
      ReportError(CurrentError(), 0, "CaptureSettings_Click", "GlobalSet");
    }
  });
  connect(capturePathSelect_, &QPushButton::clicked, this, [this] { BrowseSave(capturePath_); });
  connect(preview_, &QPushButton::clicked, this, &GlobalSet::Preview);
}

void GlobalSet::BuildTimespanTab(QWidget* page) {
  auto* grid = new QGridLayout(page);
  int row = 0;
  grid->addWidget(Section(page, "Post event recording "), row++, 0, 1, 5);
  // Both boxes start at 1, since a trigger on no events or within no time has no meaning. The
  // upper limit on events is the one Trigger defines.
  triggerEvents_ = Number(page, "TimespanTriggerBox", "", Trigger::kMaxEvents, 1);
  triggerDelay_ = Number(page, "TimespanTriggerDelayBox", "", 2147483647, 1);
  timespanMotionLabels_[0] = Buddy(Label(page, "TimespanLabel1", "T&rigger on"), triggerEvents_);
  timespanMotionLabels_[1] = Buddy(Label(page, "TimespanLabel2", "&events in"), triggerDelay_);
  timespanMotionLabels_[2] = Label(page, "TimespanLabel3", "seconds");
  grid->addWidget(timespanMotionLabels_[0], row, 0);
  grid->addWidget(triggerEvents_, row, 1);
  grid->addWidget(timespanMotionLabels_[1], row, 2);
  grid->addWidget(triggerDelay_, row, 3);
  grid->addWidget(timespanMotionLabels_[2], row++, 4);
  timespanEnabled_ = Named(new QCheckBox("C&ontinue recording after motion", page), "TimespanEnabledBox");
  grid->addWidget(timespanEnabled_, row++, 0, 1, 5);
  timespanAmount_ = Number(page, "TimespanAmountBox");
  timespanAmountLabels_[0] = Buddy(Label(page, "TimespanLabel4", "&Continue recording images for"), timespanAmount_);
  timespanAmountLabels_[1] = Label(page, "TimespanLabel5", "seconds");
  grid->addWidget(timespanAmountLabels_[0], row, 0, 1, 2);
  grid->addWidget(timespanAmount_, row, 2);
  grid->addWidget(timespanAmountLabels_[1], row++, 3);
  // The index is the stored choice, 0 for stills and 1 for video. The two exclude each other
  // through their shared parent; the page has no other radio buttons.
  saveTo_[0] = Named(new QRadioButton("Save &individual stills", page), "SaveTimespanTo0");
  saveTo_[1] = Named(new QRadioButton("Save as a &video s&tream", page), "SaveTimespanTo1");
  videoOptions_ = Button(page, "TimespanOptionsButton", "&Video options");
  grid->addWidget(saveTo_[0], row, 0, 1, 2);
  grid->addWidget(saveTo_[1], row, 2, 1, 2);
  grid->addWidget(videoOptions_, row++, 4);
  grid->addWidget(Section(page, "Pre-emptive recording "), row++, 0, 1, 5);
  preRecordEnabled_ = Named(new QCheckBox("&Save images before motion", page), "PreRecordEnabledBox");
  grid->addWidget(preRecordEnabled_, row++, 0, 1, 5);
  preRecordPeriod_ = Number(page, "PreRecordPeriodBox");
  // The label indexes follow no order on the page. ApplyRules treats the three alike, so the index
  // does not matter there.
  preRecordLabels_[2] = Buddy(Label(page, "PreRecordLabel2", "Save images &from  "), preRecordPeriod_);
  preRecordLabels_[0] = Label(page, "PreRecordLabel3", "seconds before motion");
  grid->addWidget(preRecordLabels_[2], row, 0, 1, 2);
  grid->addWidget(preRecordPeriod_, row, 2);
  grid->addWidget(preRecordLabels_[0], row++, 3, 1, 2);
  preRecordLabels_[1] = Label(page, "PreRecordLabel1", "The images are saved using the trigger settings above");
  grid->addWidget(preRecordLabels_[1], row++, 0, 1, 5);
  // Picture and text sit in one widget, so ApplyRules shows or hides both with a single call.
  notice_ = new QWidget(page);
  notice_->setObjectName("TimespanNotice");
  auto* noticeRow = new QHBoxLayout(notice_);
  auto* picture = Named(new QLabel(notice_), "TimespanImage1");
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(Twips::ToPixels(480)));
  auto* noticeText =
      Label(notice_, "TimespanLabel8", "These options are disabled because Vorlane is not in motion detection mode.");
  noticeText->setWordWrap(true);
  noticeRow->addWidget(picture);
  noticeRow->addWidget(noticeText, 1);
  grid->addWidget(notice_, row++, 0, 1, 5);
  grid->setRowStretch(row, 1);

  // The casts give the list one element type; the compiler cannot deduce it from different pointer
  // types.
  for (QAbstractButton* box : {static_cast<QAbstractButton*>(timespanEnabled_), static_cast<QAbstractButton*>(saveTo_[0]),
                               static_cast<QAbstractButton*>(saveTo_[1]), static_cast<QAbstractButton*>(preRecordEnabled_)})
    connect(box, &QAbstractButton::toggled, this, &GlobalSet::ApplyRules);
  connect(videoOptions_, &QPushButton::clicked, this, &GlobalSet::VideoOptions);
}

void GlobalSet::BuildArchiveTab(QWidget* page) {
  auto* grid = new QGridLayout(page);
  int row = 0;
  grid->addWidget(Section(page, "Archive"), row, 0, 1, 4);
  archiveNow_ = Button(page, "TestButton", "Archive &now");
  grid->addWidget(archiveNow_, row++, 4);
  fileAge_ = Number(page, "FileAge");
  grid->addWidget(Buddy(Label(page, "ArchiveLabel1", "Archive stills &on or before"), fileAge_), row, 0);
  grid->addWidget(fileAge_, row, 1);
  grid->addWidget(Label(page, "ArchiveLabel2", "days ago"), row++, 2);
  how_[0] = Named(new QRadioButton("&Delete old stills", page), "How0");
  how_[1] = Named(new QRadioButton("&Move old stills to", page), "How1");
  // Two sets of radio buttons share this page. Without groups Qt would treat all five as one set
  // because they share a parent, and choosing a time would clear the choice of what happens to old
  // stills. The groups belong to the page and go with it.
  auto* howGroup = new QButtonGroup(page);
  howGroup->addButton(how_[0]);
  howGroup->addButton(how_[1]);
  howLocation_ = Named(new QLineEdit(page), "HowLocation");
  howLocationSelect_ = Button(page, "HowLocationSelect", "...");
  grid->addWidget(how_[0], row++, 0, 1, 2);
  grid->addWidget(how_[1], row, 0);
  grid->addWidget(howLocation_, row, 1, 1, 3);
  grid->addWidget(howLocationSelect_, row++, 4);
  monitorSpace_ = Named(new QCheckBox("Archive when &free space reaches", page), "MonitorSpace");
  monitorSpaceAmount_ = Number(page, "MonitorSpaceAmount", "MB");
  grid->addWidget(monitorSpace_, row, 0);
  grid->addWidget(monitorSpaceAmount_, row++, 1);
  enableArchive_ = Named(new QCheckBox("&Enable scheduled archive", page), "EnableArchive");
  grid->addWidget(enableArchive_, row++, 0, 1, 5);
  // The index is the stored value, 0 to 2. ApplyRules offers the first two only when a schedule is
  // enabled as well.
  when_[0] = Named(new QRadioButton("Archive &after scheduled run", page), "When0");
  when_[1] = Named(new QRadioButton("Archive &before scheduled run", page), "When1");
  when_[2] = Named(new QRadioButton("Archive e&very day at", page), "When2");
  auto* whenGroup = new QButtonGroup(page);
  for (QRadioButton* option : when_) whenGroup->addButton(option);
  grid->addWidget(when_[0], row, 0);
  grid->addWidget(when_[1], row++, 1, 1, 3);
  whenTime_ = Named(new QLineEdit(page), "WhenTime");
  whenSelect_ = Button(page, "WhenSelect", QString::fromUtf8("\u25BE"));
  grid->addWidget(when_[2], row, 0);
  grid->addWidget(whenTime_, row, 1);
  // Aligned left, the button keeps its own width next to the time box; otherwise it would fill the
  // column.
  grid->addWidget(whenSelect_, row++, 2, Qt::AlignLeft);
  grid->addWidget(Section(page, "Statistics "), row++, 0, 1, 5);
  diskTotal_ = ReadOnlyBox(page, "DiskTotal");
  diskFree_ = ReadOnlyBox(page, "DiskFree");
  diskStills_ = ReadOnlyBox(page, "DiskStills");
  grid->addWidget(Label(page, "DiskLabel0", "Total disk space on the working drive"), row, 0, 1, 2);
  grid->addWidget(diskTotal_, row++, 2, 1, 3);
  grid->addWidget(Label(page, "DiskLabel1", "Free disk space on the working drive"), row, 0, 1, 2);
  grid->addWidget(diskFree_, row++, 2, 1, 3);
  grid->addWidget(Label(page, "DiskLabel2", "Total space used by stills/videos"), row, 0, 1, 2);
  grid->addWidget(diskStills_, row++, 2, 1, 3);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(3, 1);

  for (QAbstractButton* box : {static_cast<QAbstractButton*>(how_[0]), static_cast<QAbstractButton*>(how_[1]),
                               static_cast<QAbstractButton*>(monitorSpace_), static_cast<QAbstractButton*>(enableArchive_),
                               static_cast<QAbstractButton*>(when_[0]), static_cast<QAbstractButton*>(when_[1]),
                               static_cast<QAbstractButton*>(when_[2])})
    connect(box, &QAbstractButton::toggled, this, &GlobalSet::ApplyRules);
  connect(howLocationSelect_, &QPushButton::clicked, this,
          [this] { BrowseFolder(howLocation_, "Select the path to archive stills to"); });
  connect(whenSelect_, &QPushButton::clicked, this, [this] {
    // Both controls have the page as parent, so their positions can be subtracted. The result is
    // the span from the left of the time box to the right of the button, in twips: from 100 to 259
    // it is 159 pixels, or 2385.
    TimeBox* picker = TimeBox::Dropdown(whenTime_, Twips::FromPixels(whenSelect_->geometry().right() - whenTime_->x()));
    (void)picker;
  });
  connect(archiveNow_, &QPushButton::clicked, this, &GlobalSet::ArchiveNow);
}

// Setting a tick here emits toggled just as a user's change does, so ApplyRules may run several
// times with the form half filled. The call at the end settles the state. It is needed even when
// no signal fired, because some rules depend on settings without a control in these tabs, such as
// ScheduleEnabled.
void GlobalSet::LoadControls() {
  Settings& s = *services_.pages.settings;
  workingPath_->setText(QString::fromStdString(s.MainWorkingPath));
  pathEdited_ = false;
  quality_->setValue(s.MainSaveQuality);
  // The slider starts at 1, the low end of its range, so loading a 1 emits no signal and the box
  // would stay empty. Reading the value back shows what the slider accepted: 150 would be held to
  // 100.
  qualityLabel_->setText(QString::number(quality_->value()));
  enableMonitor_->setChecked(s.MainMonitorEnabled);
  monitorPath_->setText(QString::fromStdString(s.MainMonitorPath));
  delay_->SetValue(s.MainDetectDelay);
  startDelay_->setChecked(s.DetectionDelayedStart);
  startDelayTime_->SetValue(s.DetectionDelayedDelay);
  systemTray_->setChecked(s.MainSystemTray);
  showStatus_->setChecked(s.MainShowStatus);
  saveZoomed_->setChecked(s.DetectionSaveZoomed);
  // The tick depends on whether the value holds text, not on what the text is.
  const bool skip = !RegistryReadValue(kHKeyCurrentUser, kVorlaneKeyPath, "SkipWizard").empty();
  bypassWizard_->setChecked(skip);
  BypassWizardChanged(skip);
  // The tick is taken from the entry on disk and not from a setting, so an entry deleted by hand
  // shows as off.
  autoRun_->setChecked(FileExists(AutostartEntryPath(s.CurrentProfile)));
  autoStart_->setChecked(s.MainAutoStart);
  autoHide_->setChecked(s.MainAutoHide);

  // The check protects the array index. A stored mode outside 0 to 2 ticks nothing; with no button
  // ticked Mode gives -1, and the controls bound to a mode stay off.
  if (s.DetectionMode >= 0 && s.DetectionMode <= 2) detection_[s.DetectionMode]->setChecked(true);
  sensitivity_->setValue(s.DetectionLogicTrigger);
  sensitivityLabel_->setText(QString::number(sensitivity_->value()));
  // The setting is a fraction: 0.35 gives 35. Rounding is needed because the product need not be
  // exact: 0.29 x 100 comes out just under 29, and a plain cast would make it 28.
  cloud_->setValue(RoundEven(static_cast<double>(s.DetectionCloudFilterLevel) * 100));
  cloudLabel_->setText(QString::number(cloud_->value()));
  zoomMonitor_->setChecked(s.DetectionZoomMonitor);
  zoomMotion_->setChecked(s.DetectionZoomMotion);
  popup_->setChecked(s.MainAutoPopup);
  crosshairs_->setChecked(s.DetectionTrackCrossHairs);
  // Milliseconds become whole seconds, halves to even: 1500 shows 2, and 2500 shows 2 as well.
  zoomDelay_->SetValue(RoundEven(s.DetectionZoomOutDelay / 1000.0));
  capturePath_->setText(QString::fromStdString(s.WebcamCaptureFile));
  captureTemplate_->setChecked(s.WebcamUseTemplate);
  const Folders& folders = s.ActiveFolders();
  // File names without the folder, sorted by name; the pattern takes .htm and .html alike. A
  // missing folder gives an empty list.
  const QStringList templates =
      QDir(QString::fromStdString(folders.TemplatesFolder)).entryList({"*.htm*"}, QDir::Files, QDir::Name);
  templateName_->addItems(templates);
  // addItems has already selected the first template, so the choice is set again here. A stored
  // name that is not in the list gives -1, which leaves nothing selected.
  templateName_->setCurrentIndex(templates.indexOf(QString::fromStdString(s.WebcamTemplateName)));
  templateFileName_->setText(QString::fromStdString(s.WebcamTemplateFilename));
  // SetNumberAndUnit is given a target with setValue, which NumberBox spells SetValue and takes as
  // 32 bits; this small type joins the two.
  struct AmountBox {
    NumberBox& box;
    void setValue(long value) { box.SetValue(static_cast<int32_t>(value)); }
  } amount{*delayAmt_};
  SetNumberAndUnit(s.DetectionTimelapseInterval, amount, *delayInterval_);

  triggerEvents_->SetValue(s.TimespanTriggerEvents);
  triggerDelay_->SetValue(s.TimespanTriggerDelay);
  timespanEnabled_->setChecked(s.TimespanEnabled);
  timespanAmount_->SetValue(s.TimespanPeriod);
  // Another stored value leaves both buttons as they are instead of reading past the array. The
  // checks on ArchiveHow and ArchiveWhen below do the same.
  if (s.TimespanSaveAs == 0 || s.TimespanSaveAs == 1) saveTo_[s.TimespanSaveAs]->setChecked(true);
  preRecordEnabled_->setChecked(s.PreRecordEnabled);
  preRecordPeriod_->SetValue(s.PreRecordPeriod);

  fileAge_->SetValue(s.ArchiveAge);
  if (s.ArchiveHow == 0 || s.ArchiveHow == 1) how_[s.ArchiveHow]->setChecked(true);
  howLocation_->setText(QString::fromStdString(s.ArchiveTo));
  monitorSpace_->setChecked(s.ArchiveDiskMonitor);
  monitorSpaceAmount_->SetValue(RoundEven(s.ArchiveDiskSpace));
  enableArchive_->setChecked(s.ArchiveEnabled);
  if (s.ArchiveWhen >= 0 && s.ArchiveWhen <= 2) when_[s.ArchiveWhen]->setChecked(true);
  whenTime_->setText(TimeOfDay(s.ArchiveAt));
  ApplyRules();
}

// Gives the index of the ticked button, which is also the stored mode, or -1 when none is ticked.
int GlobalSet::Mode() const {
  for (int i = 0; i < 3; ++i)
    if (detection_[i]->isChecked()) return i;
  return -1;
}

// Works from the controls and two settings and keeps no state of its own, so it can run again at
// any point once the four tabs are built. The order inside matters: a box that depends on the mode
// is enabled or disabled first, and the rules for its own dependants read isEnabled afterwards. It
// changes enabled states and visibility but no ticks, so it does not set itself off again.
void GlobalSet::ApplyRules() {
  Settings& s = *services_.pages.settings;
  const int mode = Mode();
  const bool webcam = mode == 0;
  const bool timeLapse = mode == 1;
  const bool motion = mode == 2;
  for (QWidget* w : {static_cast<QWidget*>(captureLabel_[0]), static_cast<QWidget*>(capturePath_),
                     static_cast<QWidget*>(capturePathSelect_), static_cast<QWidget*>(captureTemplate_)})
    w->setEnabled(webcam);
  // Both tests are needed: the tick stays when the mode changes, and outside web camera mode a
  // ticked box must not keep the template controls on.
  const bool templateOn = captureTemplate_->isEnabled() && captureTemplate_->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(templateName_), static_cast<QWidget*>(captureSettings_), captureLabel_[1],
                     static_cast<QWidget*>(templateFileName_), static_cast<QWidget*>(preview_), captureLabel_[2]})
    w->setEnabled(templateOn);
  for (QWidget* w : {timeLapseLabel_, static_cast<QWidget*>(delayAmt_), static_cast<QWidget*>(delayInterval_)})
    w->setEnabled(timeLapse);
  for (QWidget* w : motionLabels_) w->setEnabled(motion);
  for (QWidget* w : timespanMotionLabels_) w->setEnabled(motion);
  for (QWidget* w : {static_cast<QWidget*>(sensitivity_), static_cast<QWidget*>(sensitivityLabel_),
                     static_cast<QWidget*>(cloud_), static_cast<QWidget*>(cloudLabel_), static_cast<QWidget*>(popup_),
                     static_cast<QWidget*>(zoomMonitor_), static_cast<QWidget*>(zoomMotion_),
                     static_cast<QWidget*>(crosshairs_), static_cast<QWidget*>(advanced_),
                     static_cast<QWidget*>(triggerEvents_), static_cast<QWidget*>(triggerDelay_),
                     static_cast<QWidget*>(timespanEnabled_), static_cast<QWidget*>(preRecordEnabled_)})
    w->setEnabled(motion);
  notice_->setVisible(!motion);
  workingPath_->setEnabled(timeLapse || motion);
  workingPathSelect_->setEnabled(timeLapse || motion);
  const bool zoom = zoomMonitor_->isChecked() || zoomMotion_->isChecked();
  zoomDelay_->setEnabled(zoom);
  zoomDelayLabel_->setEnabled(zoom);

  // Reads the state set by the motion loop above, so it must stay below it. Outside motion mode a
  // ticked box gives false here, and the controls that hang on it go off too.
  const bool timespan = timespanEnabled_->isEnabled() && timespanEnabled_->isChecked();
  for (QWidget* w : {timespanAmountLabels_[0], static_cast<QWidget*>(timespanAmount_), timespanAmountLabels_[1],
                     static_cast<QWidget*>(saveTo_[0])})
    w->setEnabled(timespan);
  saveTo_[1]->setEnabled(timespan && !s.ConnectConsoleEnabled);
  videoOptions_->setEnabled(timespan && saveTo_[1]->isChecked());
  const bool preRecord = preRecordEnabled_->isEnabled() && preRecordEnabled_->isChecked();
  for (QWidget* w : preRecordLabels_) w->setEnabled(preRecord);
  preRecordPeriod_->setEnabled(preRecord);

  monitorPath_->setEnabled(enableMonitor_->isChecked());
  monitorPathSelect_->setEnabled(enableMonitor_->isChecked());
  startDelayTime_->setEnabled(startDelay_->isChecked());
  autoStart_->setEnabled(!s.ScheduleEnabled);
  howLocation_->setEnabled(how_[1]->isChecked());
  howLocationSelect_->setEnabled(how_[1]->isChecked());
  monitorSpaceAmount_->setEnabled(monitorSpace_->isEnabled() && monitorSpace_->isChecked());
  const bool archive = enableArchive_->isChecked();
  // Before and after a scheduled run have a meaning only when there is a schedule, so these two
  // need both conditions; the daily time needs the archive box alone.
  when_[0]->setEnabled(archive && s.ScheduleEnabled);
  when_[1]->setEnabled(archive && s.ScheduleEnabled);
  when_[2]->setEnabled(archive);
  // The tick on its own is not enough, because it remains when the archive box is cleared. This
  // reads the state set on the line above.
  whenTime_->setEnabled(when_[2]->isChecked() && when_[2]->isEnabled());
  whenSelect_->setEnabled(whenTime_->isEnabled());
}

// setCurrentIndex emits currentChanged, and so reaches TabShown, only when the tab really changes.
// Asking for the tab already in front therefore calls TabShown directly, so both ways have the
// same effect.
void GlobalSet::SelectTab(int index) {
  if (tabs_->currentIndex() == index) TabShown(index);
  else tabs_->setCurrentIndex(index);
}

void GlobalSet::TabShown(int index) {
  // The tab widget reports -1 when it has no current tab; the check keeps that out of
  // kHelpContexts, which has six entries.
  if (index < 0 || index > 5) return;
  shownTab_ = index;
  tabs_->setProperty("HelpContextID", kHelpContexts[index]);
  // The scan starts once the Archive tab is on screen.
  if (index == 3) QTimer::singleShot(1, this, &GlobalSet::UpdateDiskStatistics);
}

void GlobalSet::UpdateDiskStatistics() {
  // Each visit to the Archive tab queues a call, but the scan is started once for a window. The
  // timer may also fire after Closing has run, when no new scan may start.
  if (statisticsStarted_ || closing_) return;
  statisticsStarted_ = true;
  ++scansStarted_;
  const Folders& folders = services_.pages.settings->ActiveFolders();
  const QStorageInfo storage(QString::fromStdString(folders.WorkingFolder));
  // An unknown drive leaves both boxes empty, and the test on the total also rules out a division
  // by zero. The scan starts in either case.
  if (storage.isValid() && storage.bytesTotal() > 0) {
    const int64_t total = storage.bytesTotal();
    // bytesAvailable is what this user may still fill, which can be less than the free space where
    // quotas apply.
    const int64_t available = storage.bytesAvailable();
    diskTotal_->setText(QString::fromStdString(FormatFileSize(total)));
    // 100.0 makes the calculation floating point before the division: 250 of 1000 bytes gives 25%,
    // where dividing whole numbers first would give 0.
    diskFree_->setText(QString::fromStdString(FormatFileSize(available) + " (" +
                                              std::to_string(RoundEven(100.0 * available / total)) + "%)"));
  }
  scan_->Start(folders.StillsFolder, folders.VideosFolder);
}

// Reached from closeEvent, done and the destructor, possibly more than once for the same window;
// the flag makes the work run once. It is set first because the focus handler and the statistics
// timer test it. Stop joins the worker, so closing can wait until the worker next looks at its
// stop flag.
void GlobalSet::Closing() {
  if (closing_) return;
  closing_ = true;
  if (scan_) scan_->Stop();
  if (services_.pages.settings != nullptr)
    RemoveFile(services_.pages.settings->ActiveFolders().ProgramFolder + kPreviewName);
}

// The title bar's close button arrives here, while Cancel goes through reject to done.
void GlobalSet::closeEvent(QCloseEvent* event) {
  Closing();
  QDialog::closeEvent(event);
}

// accept and reject both end here, so the scan is stopped before the dialog is hidden and finished
// is emitted.
void GlobalSet::done(int result) {
  Closing();
  QDialog::done(result);
}

}  // namespace vorlane
