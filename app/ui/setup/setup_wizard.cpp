/*
 * Runs the setup wizard dialog: nine panels in one stack, filled from working copies of the
 * settings and read back one at a time. Next reads the panel being left into the flow, asks the
 * flow for the following panel and fills that one from the copies; Back only refills an earlier
 * panel. The real settings stay as they are until Finish writes the copies over them and saves the
 * profile. One dialog can be open at a time, and it deletes itself when closed.
 */
#include "app/ui/setup/setup_wizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/common/daily_log.h"
#include "app/common/message_box.h"
#include "app/common/text_helpers.h"
#include "app/engine/seams/main_window_control.h"
#include "app/engine/seams/tool_windows.h"
#include "app/settings/settings.h"
#include "app/ui/services/file_dialogs.h"
#include "app/ui/forms/file_list.h"
#include "app/ui/forms/localise.h"
#include "app/ui/setup/wizard_buttons.h"
#include "platform/net/dialer/dialer.h"

namespace vorlane {

namespace {

// Indexed by the position in the unit list, so both must keep the order seconds, minutes, hours.
constexpr int kMaxAmount[] = {86400, 1440, 24};  // seconds, minutes, hours in a day

// The QPointer turns null by itself when the dialog is destroyed, so the static never keeps a
// dangling address between two runs of the wizard.
QPointer<Wizard>& OpenWizard() {
  static QPointer<Wizard> window;
  return window;
}

QLabel* Text(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

// Builds the unit list that belongs to a number box and keeps the box's maximum at one day in the
// chosen unit. Changing from seconds to hours with 3600 in the box cuts the number to 24, because
// a spin box clamps its value to a lowered maximum.
QComboBox* UnitList(QWidget* parent, QSpinBox* amount) {
  auto* units = new QComboBox(parent);
  units->addItems({"Seconds", "Minutes", "Hours"});
  QObject::connect(units, &QComboBox::currentIndexChanged, amount, [amount](int unit) {
    // Index -1, which a combo box reports when nothing is selected, must not reach the array.
    if (unit >= 0 && unit < 3) amount->setMaximum(kMaxAmount[unit]);
  });
  // The first item was selected before the signal was connected, so the maximum for seconds has to
  // be set by hand; a new spin box would otherwise stop at 99.
  amount->setMaximum(kMaxAmount[0]);
  return units;
}

// A text that is not in the list gives index -1, which clears the selection. ReadPanel then gets
// an empty string for that list.
void SelectText(QComboBox& list, const std::string& text) {
  list.setCurrentIndex(list.findText(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

std::string Str(const QString& text) { return text.toStdString(); }

}  // namespace

// A closed wizard waits for its deletion; it no longer counts as open.
Wizard* Wizard::Instance() {
  Wizard* open = OpenWizard();
  return open != nullptr && open->isVisible() ? open : nullptr;
}

// Brings the open wizard to the front if there is one, in which case the services passed in are
// ignored. Otherwise it makes a new one and registers it before showing it.
Wizard* Wizard::Open(const SetupWizardServices& services) {
  if (Wizard* open = Instance()) {
    open->raise();
    open->activateWindow();
    return open;
  }
  auto* wizard = new Wizard(services);
  // Nobody else owns the dialog: it is created without a parent here and is freed through this
  // attribute once it closes.
  wizard->setAttribute(Qt::WA_DeleteOnClose);
  OpenWizard() = wizard;
  wizard->show();
  return wizard;
}

// The flow starts from copies taken of the settings, which is why the settings pointer must not be
// null. Closing the dialog early simply drops those copies.
Wizard::Wizard(const SetupWizardServices& services, QWidget* parent)
    : QDialog(parent), services_(services), flow_(SetupWizardCopies::From(*services.settings)) {
  setObjectName("Wizard");
  setWindowTitle("Vorlane Wizard");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Kept from before any panel can change it, so that WriteViewerPage can tell whether the user
  // picked another template during this run.
  openingTemplateName_ = flow_.copies.WebcamTemplateName;

  title_ = new QLabel("Vorlane - Wizard", this);
  title_->setObjectName("TitleLabel");
  QFont titleFont = QApplication::font();
  titleFont.setPointSize(12);
  titleFont.setBold(true);
  title_->setFont(titleFont);

  panels_ = new QStackedWidget(this);
  panels_->setFixedSize(520, 320);
  // An empty page takes index 0, so a panel's number is also its index in the stack. The panels
  // below must be added in the order 1 to 9, or ShowPanel would display one panel and fill
  // another.
  panels_->addWidget(new QWidget);
  panels_->addWidget(BuildModePanel());
  panels_->addWidget(BuildWebcamPanel());
  panels_->addWidget(BuildUploadPanel());
  panels_->addWidget(BuildConnectionPanel());
  panels_->addWidget(BuildTimelapsePanel());
  panels_->addWidget(BuildMotionPanel());
  panels_->addWidget(BuildEmailPanel());
  panels_->addWidget(BuildProfilePanel());
  panels_->addWidget(BuildRecordingPanel());

  manualButton_ = new QPushButton("Configure &Manually", this);
  manualButton_->setObjectName("Command1");
  const WizardButtons buttons = MakeWizardButtons(this, manualButton_);
  closeButton_ = buttons.close;
  backButton_ = buttons.back;
  nextButton_ = buttons.next;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  layout->addWidget(panels_);
  layout->addLayout(buttons.row);
  // Holds the dialog at the size its layout asks for, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
  connect(backButton_, &QPushButton::clicked, this, [this] { ClickBack(); });
  connect(nextButton_, &QPushButton::clicked, this, [this] { ClickNext(); });
  connect(manualButton_, &QPushButton::clicked, this, [this] {
    // The pointer is copied first because close() schedules this dialog for deletion; after that
    // call only the local variable is used. Leaving this way does not go through Finish, so the
    // wizard's choices are discarded.
    ToolWindows* tools = services_.tools;
    close();
    if (tools != nullptr) tools->GlobalSet();
  });

  // Has to wait until all panels and buttons exist, and comes before ShowPanel puts the first
  // values into them.
  LocaliseControls(this);
  ShowPanel(1);
}

// A button's index is the detection mode itself: 0 webcam, 1 time lapse, 2 motion. InitPanel and
// ReadPanel both rely on that, so reordering the names would change the meaning of stored
// settings.
QWidget* Wizard::BuildModePanel() {
  // Created without a parent, as in the other Build methods; adding it to the stack hands over
  // ownership.
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(Text("Welcome to the Vorlane wizard. Please choose the mode you wish to operate vorlane in from "
                         "the list below, then click next.",
                         panel));
  const char* names[] = {"Webcam", "Time Lapse Camera", "Motion Detection"};
  const char* texts[] = {
      "This mode will constantly save the image to a single JPEG file, and optionally upload to a web server.",
      "This mode will take a series of snapshots at a specified interval, save them and optionally upload to a web "
      "server.",
      "Motion Detection mode will constantly monitor the video feed for movement, and will send various alerts when "
      "significant motion has been detected."};
  for (int i = 0; i < 3; ++i) {
    modes_[i] = new QRadioButton(names[i], panel);
    modes_[i]->setObjectName(QString("Panel1Mode%1").arg(i));
    layout->addWidget(modes_[i]);
    QLabel* text = Text(texts[i], panel);
    text->setContentsMargins(20, 0, 0, 0);
    layout->addWidget(text);
  }
  layout->addStretch();
  return panel;
}

// Creates the controls without values. The template list and the texts are filled by InitPanel
// each time the panel is shown, so template files added meanwhile turn up on the next visit.
QWidget* Wizard::BuildWebcamPanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(Text("In webcam mode Vorlane saves an image locally on your computer, please select a path and "
                         "filename. The filename must be a .jpg file.",
                         panel));
  captureFile_ = new QLineEdit(panel);
  captureFile_->setObjectName("Panel2FileName");
  fileSelect_ = new QPushButton("...", panel);
  fileSelect_->setObjectName("Panel2FileSelect");
  fileSelect_->setMaximumWidth(fileSelect_->sizeHint().height() * 2);
  connect(fileSelect_, &QPushButton::clicked, this, [this] { ChooseCaptureFile(); });
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(captureFile_, 1);
  fileRow->addWidget(fileSelect_);
  layout->addLayout(fileRow);
  layout->addWidget(Text("Vorlane can also save a web page incorporating this image. Select a page template from the "
                         "drop down list, and enter a filename for this web page.",
                         panel));
  useTemplate_ = new QCheckBox("Save HTML page template", panel);
  useTemplate_->setObjectName("Panel2UseTemplate");
  layout->addWidget(useTemplate_);
  auto* form = new QFormLayout;
  templateName_ = new QComboBox(panel);
  templateName_->setObjectName("Panel2TemplateName");
  templateFile_ = new QLineEdit(panel);
  templateFile_->setObjectName("Panel2TemplateFileName");
  form->addRow("Template", templateName_);
  form->addRow("Destination filename", templateFile_);
  layout->addLayout(form);
  webcamUpload_ = new QCheckBox("Check this box to upload this page and image to a webserver.", panel);
  webcamUpload_->setObjectName("Panel2UseFTP");
  layout->addWidget(webcamUpload_);
  layout->addStretch();
  return panel;
}

// One panel serves all three modes. The controls for every case are created here, and InitPanel
// hides those the current mode does not use.
QWidget* Wizard::BuildUploadPanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(Text("Enter the name of your FTP server, your username and password. These details are available "
                         "from your service provider.",
                         panel));
  auto* form = new QFormLayout;
  server_ = new QLineEdit(panel);
  user_ = new QLineEdit(panel);
  password_ = new QLineEdit(panel);
  password_->setEchoMode(QLineEdit::Password);
  directory_ = new QLineEdit(panel);
  server_->setObjectName("Panel3Server");
  user_->setObjectName("Panel3User");
  password_->setObjectName("Panel3Password");
  directory_->setObjectName("Panel3Directory");
  form->addRow("Server", server_);
  form->addRow("Username", user_);
  form->addRow("Password", password_);
  layout->addLayout(form);
  layout->addWidget(Text("The directory below is relative to the home directory on the FTP server. If it is prefixed "
                         "with / it will be from the root.",
                         panel));
  auto* second = new QFormLayout;
  second->addRow("Directory", directory_);
  uploadFileLabel_ = new QLabel("Filename", panel);
  // The file name box and the template list share one row and one label, as InitPanel shows just
  // one of the two: the name for webcam mode, the template for the others.
  auto* fileRow = new QHBoxLayout;
  uploadFile_ = new QLineEdit(panel);
  uploadFile_->setObjectName("Panel3FileName");
  uploadTemplate_ = new QComboBox(panel);
  uploadTemplate_->setObjectName("Panel3Template");
  fileRow->addWidget(uploadFile_);
  fileRow->addWidget(uploadTemplate_);
  second->addRow(uploadFileLabel_, fileRow);
  layout->addLayout(second);
  // The interval has a widget of its own so that a single setVisible call hides the number, the
  // unit and the caption together.
  uploadIntervalRow_ = new QWidget(panel);
  auto* interval = new QHBoxLayout(uploadIntervalRow_);
  interval->setContentsMargins(0, 0, 0, 0);
  uploadAmount_ = new QSpinBox(uploadIntervalRow_);
  uploadUnit_ = UnitList(uploadIntervalRow_, uploadAmount_);
  interval->addWidget(new QLabel("Upload every ", uploadIntervalRow_));
  interval->addWidget(uploadAmount_);
  interval->addWidget(uploadUnit_);
  interval->addStretch();
  layout->addWidget(uploadIntervalRow_);
  layout->addStretch();
  return panel;
}

QWidget* Wizard::BuildConnectionPanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(Text("If you need to dial up to the internet, or use a proxy server at work, fill in the details "
                         "below as appropiate.",
                         panel));
  useDialUp_ = new QCheckBox("Connect to the internet using a dial up connection", panel);
  dialUpName_ = new QComboBox(panel);
  useProxy_ = new QCheckBox("Use a proxy server for FTP connections", panel);
  proxyName_ = new QLineEdit(panel);
  proxyPort_ = new QSpinBox(panel);
  // The box cannot hold port 0: a stored 0 is shown as 1, and 1 is what ReadPanel then returns.
  proxyPort_->setRange(1, 65535);
  proxyPort_->setValue(1);
  usePassive_ = new QCheckBox("Use passive mode for FTP connections", panel);
  layout->addWidget(useDialUp_);
  auto* dial = new QFormLayout;
  dial->addRow("Connection name", dialUpName_);
  layout->addLayout(dial);
  layout->addWidget(useProxy_);
  auto* proxy = new QFormLayout;
  proxy->addRow("Server address", proxyName_);
  proxy->addRow("Server port", proxyPort_);
  layout->addLayout(proxy);
  layout->addWidget(usePassive_);
  layout->addStretch();
  return panel;
}

QWidget* Wizard::BuildTimelapsePanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(Text("This mode will take a series of snapshots at a specified interval, save them and optionally "
                         "upload to a web server.",
                         panel));
  auto* row = new QHBoxLayout;
  timelapseAmount_ = new QSpinBox(panel);
  timelapseAmount_->setObjectName("Panel5IntervalAmount");
  // The number box must exist before this call, since UnitList sets its maximum and ties later
  // unit changes to it.
  timelapseUnit_ = UnitList(panel, timelapseAmount_);
  timelapseUnit_->setObjectName("Panel5IntervalDelay");
  row->addWidget(new QLabel("Take a snapshot every", panel));
  row->addWidget(timelapseAmount_);
  row->addWidget(timelapseUnit_);
  layout->addLayout(row);
  timelapseUpload_ =
      new QCheckBox("Check this box if you want to upload these images with an HTML page to a webserver.", panel);
  layout->addWidget(timelapseUpload_);
  layout->addStretch();
  return panel;
}

QWidget* Wizard::BuildMotionPanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(Text("Motion Detection mode will constantly monitor the video feed for movement, and will send "
                         "various alerts when significant motion has been detected.",
                         panel));
  // A bar from `left` at the left to 0 at the right, with its value in a read-only box.
  const auto bar = [&](const char* caption, const char* less, const char* more, int left, int step, QSlider*& slider,
                       QLineEdit*& text) {
    layout->addWidget(new QLabel(caption, panel));
    auto* row = new QHBoxLayout;
    slider = new QSlider(Qt::Horizontal, panel);
    slider->setRange(0, left);
    // A horizontal slider normally has its lowest value on the left. Inverting it puts the highest
    // there, so moving right lowers the number.
    slider->setInvertedAppearance(true);
    slider->setPageStep(step);
    text = new QLineEdit(panel);
    text->setReadOnly(true);
    text->setFixedWidth(40);
    row->addWidget(new QLabel(less, panel));
    row->addWidget(slider);
    row->addWidget(new QLabel(more, panel));
    row->addWidget(text);
    layout->addLayout(row);
    QLineEdit* box = text;
    // The box is the connection's context object, so the connection ends with it. The signal fires
    // only when the value changes, which is why InitPanel also writes the text itself.
    connect(slider, &QSlider::valueChanged, box, [box](int value) { box->setText(QString::number(value)); });
  };
  // With these captions 200 is the least sensitive setting and 0 the most sensitive: the number
  // shown falls as the bar moves towards "More".
  bar("Sensitivity", "Less", "More", 200, 20, sensitivity_, sensitivityText_);
  bar("Light Conditions", "Stable", "Variable", 100, 10, cloudFilter_, cloudFilterText_);
  cloudFilter_->setObjectName("Panel6CloudFilter");
  motionEmail_ = new QCheckBox("Check this box if you want to be sent emails when motion is detected.", panel);
  motionUpload_ =
      new QCheckBox("Check this box if you want to upload these images with an HTML page to a webserver.", panel);
  motionVideos_ = new QCheckBox("Check this box if you want to create a video of any significant motion.", panel);
  motionEmail_->setObjectName("Panel6UseEmail");
  motionUpload_->setObjectName("Panel6UseFTP");
  motionVideos_->setObjectName("Panel6SaveVideos");
  for (QCheckBox* box : {motionEmail_, motionUpload_, motionVideos_}) layout->addWidget(box);
  layout->addStretch();
  return panel;
}

QWidget* Wizard::BuildEmailPanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(Text("Vorlane can send an email whenever motion is detected. Fill in this form with your email "
                         "details.",
                         panel));
  auto* form = new QFormLayout;
  mailTo_ = new QLineEdit(panel);
  mailSubject_ = new QLineEdit(panel);
  mailBody_ = new QPlainTextEdit(panel);
  mailBody_->setFixedHeight(50);
  form->addRow("To", mailTo_);
  form->addRow("Subject", mailSubject_);
  form->addRow("Body", mailBody_);
  layout->addLayout(form);
  // The local mail path of the e-mail alert, captioned as on its page; there are no mail
  // programs' settings here to import.
  useLocalMail_ = new QRadioButton("Use the system's mail program (sendmail)", panel);
  useLocalMail_->setObjectName("Panel7UseOutlook");
  // Both radio buttons have the panel as parent, which makes them exclude each other. ReadPanel
  // therefore needs to ask only the local mail button.
  useSmtp_ = new QRadioButton("Use SMTP", panel);
  useSmtp_->setObjectName("Panel7UseSMTP");
  layout->addWidget(useLocalMail_);
  layout->addWidget(useSmtp_);
  auto* smtp = new QFormLayout;
  mailServer_ = new QLineEdit(panel);
  mailServer_->setObjectName("Panel7Server");
  mailFrom_ = new QLineEdit(panel);
  mailFrom_->setObjectName("Panel7From");
  smtp->addRow("Server", mailServer_);
  smtp->addRow("From", mailFrom_);
  layout->addLayout(smtp);
  layout->addStretch();
  return panel;
}

QWidget* Wizard::BuildProfilePanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(Text("You have almost finished the Vorlane wizard", panel));
  layout->addWidget(Text("Once you click next, your settings will be applied and saved", panel));
  layout->addWidget(Text(kDefaultProfileNote, panel));
  auto* row = new QHBoxLayout;
  profile_ = new QComboBox(panel);
  profile_->setObjectName("Panel8Profile");
  // Lets the user type a new profile name as well as pick an existing one. ProfileBox depends on
  // it too, because a combo box that is not editable has no line edit and returns null.
  profile_->setEditable(true);
  row->addWidget(new QLabel("Save profile as", panel));
  row->addWidget(profile_, 1);
  layout->addLayout(row);
  layout->addStretch();
  return panel;
}

QWidget* Wizard::BuildRecordingPanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(Text("Please enter timespan/video settings below below, then click next.", panel));
  layout->addWidget(Text("This will tell Vorlane to start recording an AVI when there is significant motion, and carry "
                         "on recording until the specified amount of seconds of non motion has been reached",
                         panel));
  layout->addWidget(Text("How many seconds do you want to carry on recording record video for after the motion stops?",
                         panel));
  timespanAmount_ = new QSpinBox(panel);
  timespanAmount_->setObjectName("Panel9TimespanAmount");
  // The upper limit is one day in seconds, 24 * 60 * 60 = 86400. This box has no unit list, so its
  // value is always in seconds.
  timespanAmount_->setRange(0, 86400);
  timespanAmount_->setSuffix(" s");
  layout->addWidget(timespanAmount_);
  layout->addStretch();
  return panel;
}

QLineEdit* Wizard::ProfileBox() const { return profile_->lineEdit(); }

// Moves forward to a panel. If the flow reports that it is already the current one, nothing is
// refilled, which keeps what the user has typed there.
void Wizard::ShowPanel(int panel) {
  if (!flow_.Show(panel)) return;
  panels_->setCurrentIndex(panel);
  InitPanel(panel);
}

// Puts the copies' values into the controls of one panel. It runs on every visit, forward or back,
// so whatever was typed but never read by ReadPanel is overwritten.
void Wizard::InitPanel(int panel) {
  const SetupWizardCopies& c = flow_.copies;
  const Folders& folders = services_.settings->ActiveFolders();
  int32_t count = 0;
  int64_t total = 0;
  switch (panel) {
    case 1:
      title_->setText("Vorlane - Wizard");
      // A stored mode outside 0 to 2, such as -1 or 5, selects the webcam button instead of
      // reading past the array.
      modes_[c.DetectionMode >= 0 && c.DetectionMode <= 2 ? c.DetectionMode : 0]->setChecked(true);
      break;
    case 2:
      captureFile_->setText(QString::fromStdString(c.WebcamCaptureFile));
      useTemplate_->setChecked(c.WebcamUseTemplate);
      FillFileList(*templateName_, folders.TemplatesFolder, "*.htm*", count, total);
      SelectText(*templateName_, c.WebcamTemplateName);
      templateFile_->setText(QString::fromStdString(c.WebcamTemplateFilename));
      // The webcam, time lapse and motion panels each have an upload tick of their own, but all
      // three are filled from this one setting.
      webcamUpload_->setChecked(c.FTPEnabled);
      break;
    case 3: {
      // The mode in the copies decides the layout of this panel: webcam shows a file name, the
      // other two a template, and motion mode hides the interval.
      const bool webcam = c.DetectionMode == 0;
      server_->setText(QString::fromStdString(c.FTPServer));
      user_->setText(QString::fromStdString(c.FTPUser));
      password_->setText(QString::fromStdString(c.FTPPassword));
      directory_->setText(QString::fromStdString(c.FTPDirectory));
      uploadFile_->setText(QString::fromStdString(c.FTPFileName));
      uploadFile_->setVisible(webcam);
      FillFileList(*uploadTemplate_, folders.TemplatesFolder, "*.htm*", count, total);
      SelectText(*uploadTemplate_, c.FTPTemplate);
      uploadTemplate_->setVisible(!webcam);
      uploadFileLabel_->setText(webcam ? "Filename" : "Template");
      // The same two controls stand for two different settings: the dial-up interval when dial-up
      // is on, the FTP interval otherwise.
      SetNumberAndUnit(c.ConnectUseDialUp ? c.ConnectDialUpInterval : c.FTPInterval, *uploadAmount_, *uploadUnit_);
      uploadIntervalRow_->setVisible(c.DetectionMode != 2);
      break;
    }
    case 4:
      useDialUp_->setChecked(c.ConnectUseDialUp);
      // The panel can be visited more than once, and without clearing, each visit would add the
      // entries again.
      dialUpName_->clear();
      if (services_.dialer != nullptr) {
        // Listing the connections may fail without stopping the wizard. The panel still opens,
        // with the entries added up to that point or none.
        try {
          for (const std::string& entry : services_.dialer->Entries()) dialUpName_->addItem(QString::fromStdString(entry));
        } catch (...) {
        }
      }
      // The first entry is the fallback, and the stored name replaces it when listed. With entries
      // "Home" and "Office", a stored "Office" selects index 1, while an unknown name stays at 0.
      if (dialUpName_->count() > 0) dialUpName_->setCurrentIndex(0);
      if (const int at = dialUpName_->findText(QString::fromStdString(c.ConnectDialUpName)); at >= 0) {
        dialUpName_->setCurrentIndex(at);
      }
      useProxy_->setChecked(c.FTPProxyEnabled);
      proxyName_->setText(QString::fromStdString(c.FTPProxyServer));
      proxyPort_->setValue(c.FTPProxyPort);
      usePassive_->setChecked(c.FTPPassive);
      break;
    case 5:
      SetNumberAndUnit(c.DetectionTimelapseInterval, *timelapseAmount_, *timelapseUnit_);
      timelapseUpload_->setChecked(c.FTPEnabled);
      break;
    case 6:
      // The slider clamps to its range, so a stored trigger of 250 appears as 200 and is read back
      // as 200.
      sensitivity_->setValue(c.DetectionLogicTrigger);
      // Needed even though the slider updates its box: a slider already at the value sends no
      // signal, for instance on the first visit with a stored 0, and the box would stay blank.
      sensitivityText_->setText(QString::number(sensitivity_->value()));
      // The stored level is converted into a bar position first; the slider does not show the
      // level itself.
      cloudFilter_->setValue(vorlane::CloudFilterBar(c.DetectionCloudFilterLevel));
      cloudFilterText_->setText(QString::number(cloudFilter_->value()));
      motionUpload_->setChecked(c.FTPEnabled);
      motionEmail_->setChecked(c.EmailEnabled);
      motionVideos_->setChecked(c.TimespanEnabled);
      break;
    case 7:
      mailTo_->setText(QString::fromStdString(c.EmailMessageTo));
      mailSubject_->setText(QString::fromStdString(c.EmailMessageSubject));
      mailBody_->setPlainText(QString::fromStdString(c.EmailMessageBody));
      (c.EmailUseOutlook ? useLocalMail_ : useSmtp_)->setChecked(true);
      mailServer_->setText(QString::fromStdString(c.EmailServerName));
      mailFrom_->setText(QString::fromStdString(c.EmailServerFrom));
      break;
    case 8:
      FillFileList(*profile_, folders.ProfilesFolder, "*", count, total);
      // Comes after the list is filled, so the box ends up with the current profile's name and not
      // with an entry from the list.
      profile_->setEditText(QString::fromStdString(services_.settings->CurrentProfile));
      break;
    case 9:
      timespanAmount_->setValue(c.TimespanPeriod);
      break;
    default:
      break;
  }
}

// Counterpart of InitPanel for the panel being left. It moves the controls' values into the flow's
// input fields without checking them and leaves the copies alone; judging the input is NextPanel's
// part.
void Wizard::ReadPanel(int panel) {
  SetupWizardFlow& f = flow_;
  switch (panel) {
    case 1:
      // The buttons exclude each other, so at most one index is stored. With none ticked the
      // flow's mode stays as it was.
      for (int i = 0; i < 3; ++i) {
        if (modes_[i]->isChecked()) f.mode = i;
      }
      break;
    case 2:
      f.captureFile = Str(captureFile_->text());
      f.useTemplate = useTemplate_->isChecked();
      f.templateName = Str(templateName_->currentText());
      f.templateFileName = Str(templateFile_->text());
      f.webcamUpload = webcamUpload_->isChecked();
      break;
    case 3:
      f.server = Str(server_->text());
      f.user = Str(user_->text());
      f.password = Str(password_->text());
      f.directory = Str(directory_->text());
      // The name and the template are both read, although one of them is hidden. The hidden
      // control still holds what InitPanel put there.
      f.uploadFileName = Str(uploadFile_->text());
      f.uploadTemplate = Str(uploadTemplate_->currentText());
      f.uploadAmount = uploadAmount_->value();
      // The unit travels as its list position, so 5 with unit 1 means five minutes.
      f.uploadUnit = uploadUnit_->currentIndex();
      break;
    case 4:
      f.useDialUp = useDialUp_->isChecked();
      f.dialUpName = Str(dialUpName_->currentText());
      f.useProxy = useProxy_->isChecked();
      f.proxyName = Str(proxyName_->text());
      f.proxyPort = proxyPort_->value();
      f.usePassive = usePassive_->isChecked();
      break;
    case 5:
      f.timelapseAmount = timelapseAmount_->value();
      f.timelapseUnit = timelapseUnit_->currentIndex();
      f.timelapseUpload = timelapseUpload_->isChecked();
      break;
    case 6:
      f.sensitivity = sensitivity_->value();
      // This is the bar's position, not the stored filter level that InitPanel converted from.
      f.cloudFilterBar = cloudFilter_->value();
      f.motionEmail = motionEmail_->isChecked();
      f.motionUpload = motionUpload_->isChecked();
      f.motionVideos = motionVideos_->isChecked();
      break;
    case 7:
      f.mailTo = Str(mailTo_->text());
      f.mailSubject = Str(mailSubject_->text());
      f.mailBody = Str(mailBody_->toPlainText());
      f.useLocalMail = useLocalMail_->isChecked();
      f.mailServer = Str(mailServer_->text());
      f.mailFrom = Str(mailFrom_->text());
      break;
    case 8:
      f.profileName = Str(profile_->currentText());
      break;
    case 9:
      f.timespanAmount = timespanAmount_->value();
      break;
    default:
      break;
  }
}

// Handles Next in a fixed order: read the panel, let the flow decide, report a message, write the
// webcam page, then finish or move on. Each early return leaves the user on the same panel with
// the typed values still in the controls.
void Wizard::ClickNext() {
  // Remembered now because the checks further down concern the panel that was left, whatever the
  // flow answers.
  const int leaving = flow_.Current();
  ReadPanel(leaving);
  std::string message;
  std::string title;
  const int next = flow_.NextPanel(message, &title);
  if (!title.empty()) title_->setText(QString::fromStdString(title));
  // A message means the input was not accepted as it stands, so the returned panel number is not
  // used.
  if (!message.empty()) {
    ShowMessage(message, msgbox::kOKOnly);
    return;
  }
  // The webcam page is written as the webcam panel is left; a page that cannot be written keeps
  // the wizard there.
  if (leaving == 2 && !WriteViewerPage()) return;
  // Finish closes the dialog, so no panel or button is touched after it.
  if (next == SetupWizardFlow::kFinished) {
    Finish();
    return;
  }
  // Any other answer that is not positive keeps the current panel.
  if (next > 0) {
    ShowPanel(next);
    backButton_->setEnabled(true);
  }
}

// Goes back without calling ReadPanel, so changes on the panel being left are lost. The stack is
// switched directly because ShowPanel would ask the flow for a forward step and add to the
// history.
void Wizard::ClickBack() {
  const int panel = flow_.Back();
  if (panel <= 0) return;
  panels_->setCurrentIndex(panel);
  InitPanel(panel);
  // The answer is taken after the step back, so the button is disabled once the first panel is
  // reached again.
  backButton_->setEnabled(flow_.CanGoBack());
}

// Writes the page that displays the webcam picture, next to the picture file. True means the
// wizard may go on, which includes no page being wanted and an existing page being kept; only a
// failed write gives false.
bool Wizard::WriteViewerPage() {
  const SetupWizardCopies& c = flow_.copies;
  if (!c.WebcamUseTemplate || !services_.writePage) return true;
  const std::string& picture = c.WebcamCaptureFile;
  // Accepts both kinds of slash. "/pics/cam.jpg" splits at 5 into "/pics/" and "cam.jpg", so a
  // page named "cam.htm" becomes "/pics/cam.htm". Without a slash the folder is empty and the page
  // path is relative like the picture's.
  const size_t slash = picture.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "" : picture.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? picture : picture.substr(slash + 1);
  const std::string pagePath = folder + c.WebcamTemplateFilename;
  // The folder and the name are joined as they are, so TemplatesFolder has to end with a
  // separator.
  const std::string templatePath = services_.settings->ActiveFolders().TemplatesFolder + c.WebcamTemplateName;
  const QFileInfo page(QString::fromStdString(pagePath));
  const QFileInfo source(QString::fromStdString(templatePath));
  if (page.exists()) {
    // An existing page is kept without asking when the template choice is unchanged and the page
    // is newer than the template. A template from 9:00 and a page from 10:00 pass; equal times do
    // not, and the user is asked.
    if (c.WebcamTemplateName == openingTemplateName_ && source.lastModified() < page.lastModified()) return true;
    if (ShowMessage("Do you want to replace the existing webcam viewer with the Vorlane webcam template?",
                    msgbox::kYesNo | msgbox::kQuestion) != msgbox::kYes) {
      // Declining keeps the old page but does not hold the user on the panel.
      return true;
    }
  }
  // The page gets the picture's bare name, which is enough because both files lie in the same
  // folder. An empty return value means success; anything else is the reason shown to the user.
  const std::string failure = services_.writePage(templatePath, pagePath, name);
  if (failure.empty()) return true;
  const std::string text = "The webcam viewer page " + pagePath + " could not be written: " + failure;
  WriteLog(text);
  ShowMessage(text, msgbox::kOKOnly | msgbox::kExclamation);
  return false;
}

// Changes only the text box; the flow learns of the path when Next reads the panel. A cancelled
// dialog returns no value and leaves the text alone.
void Wizard::ChooseCaptureFile() {
  const auto chosen =
      ChooseJpegToSave(Str(captureFile_->text()), services_.settings->ActiveFolders().ProgramFolder);
  if (chosen) captureFile_->setText(QString::fromStdString(*chosen));
}

// Applies the wizard's choices and closes the dialog. Even when saving fails, the new values stay
// in effect in memory for the running program.
void Wizard::Finish() {
  Settings& settings = *services_.settings;
  // Must precede Save, which would otherwise store the settings as they were before the wizard.
  flow_.copies.WriteTo(settings);
  try {
    // Saving comes before StoreDefault so that a failed save does not make an unsaved profile the
    // default. An exception from either call ends in the same message.
    settings.Save(flow_.profileName);
    // The profile the wizard made is the one the next start loads.
    Settings::StoreDefault(flow_.profileName);
  } catch (...) {
    const std::string text = "The profile " + flow_.profileName + " could not be saved.";
    WriteLog(text);
    ShowMessage(text, msgbox::kOKOnly | msgbox::kExclamation);
  }
  // The main window is optional. It is refreshed after the settings have changed, and also after a
  // failed save, since the values in memory are new either way.
  if (services_.main != nullptr) {
    services_.main->UpdateButtons();
    services_.main->UpdateTitle();
  }
  close();
}

}  // namespace vorlane
