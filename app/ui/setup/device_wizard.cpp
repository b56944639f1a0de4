/*
 * Guides the user through setting up a local or network camera, one panel at a time. The flow
 * object chooses the next panel and holds the choices; the dialog fills each panel from it and
 * reads the fields back before moving on. Previews and tests use a separate capture object, which
 * is disconnected after each use. Opening pauses monitoring and releases the live device,
 * finishing writes the settings, and RunClosingSteps must follow the dialog, finished or
 * cancelled, to apply the driver and restore monitoring.
 */
#include "app/ui/setup/device_wizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "app/common/error_report.h"
#include "app/common/message_box.h"
#include "app/devices/framix_capture.h"
#include "app/engine/seams/capture_source.h"
#include "app/engine/seams/main_window_control.h"
#include "app/engine/seams/monitoring_engine.h"
#include "app/engine/seams/ptz_controller.h"
#include "app/settings/settings.h"
#include "app/ui/kit/input_box.h"
#include "app/ui/forms/localise.h"
#include "app/ui/pages/modal_runner.h"
#include "app/ui/pages/page_layout.h"
#include "app/ui/setup/wizard_buttons.h"
#include "capture/vlframix.h"
#include "platform/core/errors.h"

namespace vorlane {

namespace {

constexpr char kModule[] = "DeviceWizard";
constexpr int kPanelWidth = 5055;
constexpr int kPanelHeight = 4455;

QLabel* Caption(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

// The fixed size keeps the panel from shifting when the picture changes or is cleared, and gives
// ShowPreview the exact size of its canvas.
QLabel* PreviewBox(QWidget* parent, const char* name, int widthTwips, int heightTwips) {
  auto* preview = new QLabel(parent);
  preview->setObjectName(name);
  preview->setFixedSize(Px(widthTwips), Px(heightTwips));
  preview->setFrameShape(QFrame::StyledPanel);
  preview->setAutoFillBackground(true);
  return preview;
}

// Runs a step of the wizard; an unexpected error is reported with the procedure's name.
template <typename Step>
bool Trapped(const char* procedure, Step&& step) {
  // Catches everything, so no exception passes from a button or list handler into Qt's event loop.
  // The result tells the caller whether the step ran to its end.
  try {
    step();
    return true;
  } catch (...) {
    ReportError(CurrentError(), 0, procedure, kModule);
    return false;
  }
}

}  // namespace

// Centres the source in the preview and shrinks it to fit the room, keeping its proportions; a
// smaller picture is not enlarged. A 640x480 source, a 320x200 preview and a 300x180 room give
// factors 0.469 and 0.375. The height is the tighter one, so the picture is drawn 240x180 at left
// 40, top 10.
QRect FitPictureRect(QSize source, QSize preview, QSize room) {
  const int w = source.width();
  const int h = source.height();
  // An empty rectangle tells ShowPreview that there is nothing to draw, and the divisions below
  // never see a zero.
  if (w <= 0 || h <= 0) return {};
  const double e = static_cast<double>(room.width()) / w;
  const double g = static_cast<double>(room.height()) / h;
  int drawnWidth = w;
  int drawnHeight = h;
  if (e < 1 || g < 1) {
    // The smaller factor decides: that side fills the room exactly and the other follows from it,
    // so neither side exceeds the room.
    if (g > e) {
      drawnWidth = room.width();
      drawnHeight = static_cast<int>(std::lround(e * h));
    } else {
      drawnHeight = room.height();
      drawnWidth = static_cast<int>(std::lround(w * g));
    }
  }
  const int left = static_cast<int>(std::lround((preview.width() - drawnWidth) / 2.0));
  const int top = static_cast<int>(std::lround((preview.height() - drawnHeight) / 2.0));
  return {left, top, drawnWidth, drawnHeight};
}

DeviceWizard::DeviceWizard(const DeviceWizardServices& services, QWidget* parent)
    : QDialog(parent), services_(services), flow_(CameraCatalog::BuiltIn()) {
  // These three are used later without a null check, so a missing one ends construction here. The
  // PTZ and main window services may be null and are tested where they are used.
  if (services_.settings == nullptr || services_.engine == nullptr || services_.live == nullptr) {
    RaiseError(err::kCannotCreateObject, "The video source wizard needs the settings, engine and capture control");
  }
  // A capture object handed in by the caller is used but not owned. Otherwise the wizard makes its
  // own, and ownCapture_ keeps it alive while own_ points to it.
  own_ = services_.own;
  if (own_ == nullptr) {
    auto framix = std::make_unique<FramixCapture>();
    // Nobody is asked from inside the wizard: a failed address is not retried, errors answer No.
    framix->Control().SetAddressDialog([](const std::string& url) { return url; });
    framix->Control().SetErrorQuestion([](const std::string&) { return false; });
    framix->Widget()->hide();
    // The plain pointer is taken first, because the move on the next line empties framix.
    own_ = framix.get();
    ownCapture_ = std::move(framix);
  }

  setObjectName("DeviceWizard");
  setWindowTitle("Vorlane");
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* title = new QLabel("Vorlane - Device wizard", this);
  title->setObjectName("TitleLabel");
  QFont titleFont = QApplication::font();
  titleFont.setPointSize(12);
  titleFont.setBold(true);
  title->setFont(titleFont);

  panels_ = new QStackedWidget(this);
  panels_->setFixedSize(Px(kPanelWidth), Px(kPanelHeight));
  panels_->addWidget(new QWidget);  // no panel 0
  // The order of these calls is the panel numbering: the flow's panel number goes straight to
  // setCurrentIndex, so a panel added or moved here must match the flow's constants.
  panels_->addWidget(BuildSourceTypePanel());
  panels_->addWidget(BuildLocalDevicePanel());
  panels_->addWidget(BuildNetworkCameraPanel());
  panels_->addWidget(BuildExtraSettingsPanel());
  panels_->addWidget(BuildTestPanel());
  panels_->addWidget(BuildFinishPanel());

  const WizardButtons buttons = MakeWizardButtons(this);
  closeButton_ = buttons.close;
  backButton_ = buttons.back;
  nextButton_ = buttons.next;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(panels_);
  layout->addLayout(buttons.row);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
  connect(backButton_, &QPushButton::clicked, this, [this] { ClickBack(); });
  connect(nextButton_, &QPushButton::clicked, this, [this] { ClickNext(); });

  LocaliseControls(this);

  // Opening: monitoring pauses and the live control lets go of the device.
  MonitoringState& state = services_.engine->State();
  // Kept before the pause, so that RunClosingSteps can bring back the state from before the
  // wizard.
  savedMonitoring_ = state.Monitoring;
  services_.engine->SetMonitoring(false);
  // The last settings known before the wizard changes them; RunClosingSteps returns to them if the
  // new driver does not connect.
  savedDriver_ = services_.settings->Driver;
  savedParameters_ = services_.settings->DriverParameters;
  // An error while releasing the live device is reported but does not keep the wizard from
  // opening.
  Trapped("Form_Load", [this] { services_.live->Disconnect(); });
  ShowPanel(DeviceWizardFlow::kSourceType, false);
}

DeviceWizard::~DeviceWizard() = default;

QCheckBox* DeviceWizard::PtzBox() const { return ptzRow_->TickValue(); }

void DeviceWizard::Open(const DeviceWizardServices& services) {
  DeviceWizard wizard(services);
  RunModal(wizard, "The video source wizard needs a display");
  // Runs whichever way the dialog ended. After a cancel the settings are untouched, but monitoring
  // still has to be given back.
  wizard.RunClosingSteps();
}

QWidget* DeviceWizard::BuildSourceTypePanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(Caption(panel,
                            "This wizard will guide you through configuring the camera for Vorlane. Please select the "
                            "type of camera you want to set up, and you will be prompted for more information on the "
                            "following pages."));
  localOption_ = new QRadioButton("Local Camera", panel);
  localOption_->setObjectName("Panel1Type0");
  networkOption_ = new QRadioButton("Network Camera", panel);
  networkOption_->setObjectName("Panel1Type1");
  // A double click on an option chooses it and acts as Next.
  for (QRadioButton* option : {localOption_, networkOption_}) option->installEventFilter(this);
  layout->addWidget(localOption_);
  layout->addWidget(Caption(panel,
                            "Local cameras are cameras or devices connected directly to this computer. (e.g. USB "
                            "cameras or TV capture cards)"));
  layout->addWidget(networkOption_);
  layout->addWidget(Caption(panel,
                            "Network cameras are devices connected to your PC via a network. These can be network "
                            "enabled cameras or normal CCTV cameras connected via a video server."));
  layout->addStretch();
  return panel;
}

// Watches the two option buttons only while the first panel is current, and passes every other
// event on to QDialog.
bool DeviceWizard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && (watched == localOption_ || watched == networkOption_) &&
      flow_.Current() == 1) {
    static_cast<QRadioButton*>(watched)->setChecked(true);
    // After the double click's own handling, as a click on Next would come.
    QTimer::singleShot(0, this, [this] {
      // Checked again because the panel may have changed between the double click and this delayed
      // call; otherwise one double click could move on twice.
      if (flow_.Current() == 1) ClickNext();
    });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

QWidget* DeviceWizard::BuildLocalDevicePanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(Caption(panel,
                            "Select a local camera below that you wish to use for the new feed. A view of the camera "
                            "image will appear below in the preview window."));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Device", panel));
  deviceList_ = new QComboBox(panel);
  deviceList_->setObjectName("Panel2Device");
  row->addWidget(deviceList_, 1);
  sourceButton_ = new QPushButton("Source", panel);
  sourceButton_->setObjectName("Panel2Source");
  row->addWidget(sourceButton_);
  layout->addLayout(row);
  devicePicture_ = PreviewBox(panel, "Panel2Picture", 4815, 2535);
  layout->addWidget(devicePicture_);
  layout->addStretch();
  // The activated signal comes only from the user's choice, not from setCurrentIndex, so filling
  // the list does not connect to a device for each change.
  connect(deviceList_, &QComboBox::activated, this, [this](int index) {
    Trapped("Panel2Device_Click", [&] { PreviewDevice(index); });
  });
  connect(sourceButton_, &QPushButton::clicked, this, [this] { Trapped("Panel2Source_Click", [this] { ShowDeviceSource(); }); });
  return panel;
}

QWidget* DeviceWizard::BuildNetworkCameraPanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(Caption(panel,
                            "Vorlane Console needs to know what model your camera is, as well as its address. If your "
                            "camera is not listed, and you know how to access a live image, select custom."));
  auto* grid = new QGridLayout;
  manufacturerList_ = new QComboBox(panel);
  manufacturerList_->setObjectName("Panel3Manufacturer");
  modelList_ = new QComboBox(panel);
  modelList_->setObjectName("Panel3Model");
  videoTypeList_ = new QComboBox(panel);
  videoTypeList_->setObjectName("Panel3Option");
  addressBox_ = new QLineEdit(panel);
  addressBox_->setObjectName("Panel3Address");
  portBox_ = new QSpinBox(panel);
  portBox_->setObjectName("Panel3Port");
  portBox_->setRange(1, 65535);
  portBox_->setValue(80);
  userBox_ = new QLineEdit(panel);
  userBox_->setObjectName("Panel3User");
  passwordBox_ = new QLineEdit(panel);
  passwordBox_->setObjectName("Panel3Pass");
  passwordBox_->setEchoMode(QLineEdit::Password);
  const std::pair<const char*, QWidget*> rows[] = {
      {"Manufacturer", manufacturerList_}, {"Model", modelList_}, {"Video type", videoTypeList_},
      {"Address", addressBox_},            {"Port", portBox_}};
  int line = 0;
  for (const auto& [text, field] : rows) {
    grid->addWidget(new QLabel(text, panel), line, 0);
    grid->addWidget(field, line++, 1);
  }
  layout->addLayout(grid);
  layout->addWidget(
      Caption(panel, "If you have enabled security in your network camera, please enter the username and password."));
  auto* credentials = new QGridLayout;
  credentials->addWidget(new QLabel("Username", panel), 0, 0);
  credentials->addWidget(userBox_, 0, 1);
  credentials->addWidget(new QLabel("Password", panel), 1, 0);
  credentials->addWidget(passwordBox_, 1, 1);
  layout->addLayout(credentials);
  layout->addStretch();

  // This signal also comes from changes made by code. A new manufacturer refills the models, which
  // in turn refill the video types, and the fill methods block the signals of their own list to
  // keep that chain from running twice.
  connect(manufacturerList_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    flow_.ChooseManufacturer(name.toStdString());
    FillModels();
  });
  connect(modelList_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    flow_.ChooseModel(name.toStdString());
    FillVideoTypes();
  });
  connect(videoTypeList_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Clearing the list reports -1, which is no choice and must not reach the flow.
    if (index >= 0) flow_.ChooseKind(index);
  });
  return panel;
}

QWidget* DeviceWizard::BuildExtraSettingsPanel() {
  // This panel has no layout: LayOutExtraSettings places its controls by hand, because their
  // number and height depend on the chosen model.
  extraPanel_ = new QWidget;
  Caption(extraPanel_, "Some additional settings are needed to access feeds off of this camera.")
      ->setGeometry(TwipsRect(120, 120, kPanelWidth - 240, 720));
  notesBox_ = new QPlainTextEdit(extraPanel_);
  notesBox_->setObjectName("Panel4Notes");
  notesBox_->setReadOnly(true);
  ptzRow_ = new InputBox("Panel4PTZ", extraPanel_);
  ptzRow_->SetStyle(1);
  ptzRow_->SetCaption("Configure PTZ");
  ptzRow_->SetDescription("Vorlane can control PTZ enabled cameras, allowing you to automatically track motion.");
  return extraPanel_;
}

QWidget* DeviceWizard::BuildTestPanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(Caption(panel,
                            "This is the image captured from the network camera. If it is not the correct image, "
                            "click Previous and adjust the settings."));
  testPicture_ = PreviewBox(panel, "Panel5Picture", 4815, 3015);
  layout->addWidget(testPicture_);
  layout->addStretch();
  return panel;
}

QWidget* DeviceWizard::BuildFinishPanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  QLabel* text = Caption(panel,
                         "This completes the configuration of this video feed. The new settings will take affect "
                         "after clicking next.");
  text->setAlignment(Qt::AlignCenter);
  layout->addWidget(text);
  layout->addStretch();
  return panel;
}

// Going forward asks the flow first, and a refusal leaves the present panel in place. The stack is
// switched before InitPanel runs, so an error while filling the panel is reported over the new
// panel.
void DeviceWizard::ShowPanel(int panel, bool goingBack) {
  if (goingBack) {
    if (panel == flow_.Current()) return;
  } else if (!flow_.Show(panel, false)) {
    return;
  }
  panels_->setCurrentIndex(panel);
  Trapped("InitPanel", [&] { InitPanel(panel); });
}

void DeviceWizard::InitPanel(int panel) {
  // Undoes what an earlier panel left behind: a failed camera test disables this button, and the
  // last panel renames it.
  nextButton_->setEnabled(true);
  nextButton_->setText("&Next");
  switch (panel) {
    case DeviceWizardFlow::kSourceType:
      (flow_.sourceType == 0 ? localOption_ : networkOption_)->setChecked(true);
      // The first call comes from the constructor, before the dialog is on screen, when there is
      // nothing to focus yet.
      if (isVisible()) (flow_.sourceType == 0 ? localOption_ : networkOption_)->setFocus();
      break;
    case DeviceWizardFlow::kLocalDevice: {
      deviceList_->clear();
      // The count includes the network entry, so 1 means there is no local device. A count of 3
      // offers entries 0 and 1.
      const int count = own_->DriverCount();
      if (count < 2) {
        ClearPreview(devicePicture_);
        sourceButton_->setEnabled(false);
        break;
      }
      // The network entry is always last and not offered here.
      for (int16_t i = 0; i < count - 1; ++i) deviceList_->addItem(QString::fromStdString(own_->DriverName(i)));
      // No earlier choice means the first device. A remembered position beyond the present list,
      // for example after a device was unplugged, selects nothing, and PreviewDevice then clears
      // the picture.
      const int selected = flow_.selectedDevice < 0 ? 0 : flow_.selectedDevice;
      deviceList_->setCurrentIndex(selected < deviceList_->count() ? selected : -1);
      PreviewDevice(deviceList_->currentIndex());
      deviceList_->setFocus();
      break;
    }
    case DeviceWizardFlow::kNetworkCamera: {
      // Without the block, clear() would report an empty name and the flow would lose the
      // manufacturer that is about to be selected again. The chosen pointer refers to the flow's
      // catalog, so emptying the list on screen does not affect it.
      const QSignalBlocker block(manufacturerList_);
      const CameraManufacturer* chosen = flow_.Manufacturer();
      manufacturerList_->clear();
      for (const CameraManufacturer* maker : flow_.Catalog().Offered()) {
        manufacturerList_->addItem(QString::fromStdString(maker->name));
      }
      int index = chosen == nullptr ? -1 : manufacturerList_->findText(QString::fromStdString(chosen->name));
      // With no earlier choice the last manufacturer is selected; an empty list gives -1, which
      // selects nothing.
      if (index < 0) index = manufacturerList_->count() - 1;
      manufacturerList_->setCurrentIndex(index);
      // The signals are blocked here, so the flow and the model list are brought up to date by
      // hand.
      flow_.ChooseManufacturer(manufacturerList_->currentText().toStdString());
      FillModels();
      addressBox_->setText(QString::fromStdString(flow_.endpoint.address));
      portBox_->setValue(flow_.endpoint.port);
      userBox_->setText(QString::fromStdString(flow_.endpoint.user));
      passwordBox_->setText(QString::fromStdString(flow_.endpoint.password));
      manufacturerList_->setFocus();
      break;
    }
    case DeviceWizardFlow::kExtraSettings:
      LayOutExtraSettings();
      break;
    case DeviceWizardFlow::kTest:
      TestCamera();
      break;
    case DeviceWizardFlow::kFinish:
      nextButton_->setText("&Finish");
      nextButton_->setFocus();
      break;
    default:
      break;
  }
}

// Refills the models of the current manufacturer and keeps the chosen model if its name is still
// listed, else takes the first. The choice is read before the list is cleared and passed back to
// the flow at the end, since the list's signals are blocked meanwhile.
void DeviceWizard::FillModels() {
  const QSignalBlocker block(modelList_);
  const CameraModel* chosen = flow_.Model();
  modelList_->clear();
  if (const CameraManufacturer* maker = flow_.Manufacturer()) {
    for (const CameraModel& model : maker->models) modelList_->addItem(QString::fromStdString(model.name));
  }
  int index = chosen == nullptr ? -1 : modelList_->findText(QString::fromStdString(chosen->name));
  if (index < 0) index = modelList_->count() > 0 ? 0 : -1;
  modelList_->setCurrentIndex(index);
  flow_.ChooseModel(modelList_->currentText().toStdString());
  FillVideoTypes();
}

void DeviceWizard::FillVideoTypes() {
  const QSignalBlocker block(videoTypeList_);
  videoTypeList_->clear();
  const CameraModel* model = flow_.Model();
  if (model == nullptr) return;
  // One entry for each kind, in the model's order, because the list position is what ChooseKind
  // receives. Labels cannot serve for that: "mjpg" and "aviosys" show the same text.
  for (const CameraVideoKind& kind : model->kinds) videoTypeList_->addItem(QString::fromStdString(VideoKindLabel(kind.kind)));
  videoTypeList_->setCurrentIndex(flow_.KindIndex());
}

// Stacks the notes, the PTZ row and one input row for each known placeholder from top to bottom.
// The variable top is the next free position and moves down only for what is shown, so hidden
// parts leave no gap.
void DeviceWizard::LayOutExtraSettings() {
  const int left = Px(120);
  const int width = Px(kPanelWidth - 240);
  int top = Px(960);
  const std::string notes = flow_.NotesText();
  notesBox_->setVisible(!notes.empty());
  if (!notes.empty()) {
    notesBox_->setPlainText(QString::fromStdString(notes));
    const int lines = static_cast<int>(std::count(notes.begin(), notes.end(), '\n')) + 1;
    const QFontMetrics metrics(notesBox_->font());
    const QRect text = metrics.boundingRect(QRect(0, 0, width - 12, 10000), Qt::TextWordWrap, QString::fromStdString(notes));
    // The wrapped height or the plain line count, whichever is larger, plus one spare line and a
    // small margin. With a line spacing of 16 and a text 48 high, the box becomes 48 + 16 + 6 =
    // 70.
    const int height = std::max(text.height(), lines * metrics.lineSpacing()) + metrics.lineSpacing() + 6;
    notesBox_->setGeometry(left, top, width, height);
    top += height + Px(120);
  }
  const CameraModel* model = flow_.Model();
  const bool ptz = model != nullptr && model->HasPtz();
  ptzRow_->setVisible(ptz);
  if (ptz) {
    ptzRow_->setGeometry(left, top, width, ptzRow_->height());
    top += ptzRow_->height() + Px(120);
  }
  // The rows are made anew for each visit, so none is left from an earlier model.
  for (QLabel* label : rowLabels_) delete label;
  // Entries may be null for placeholders without an input, which delete allows.
  for (QWidget* input : rowInputs_) delete input;
  rowLabels_.clear();
  rowInputs_.clear();
  size_t row = 0;
  for (const CameraPlaceholder& placeholder : flow_.Placeholders()) {
    // Earlier input is found again by row number, so a user who goes back and returns finds the
    // values still there.
    const std::string kept = row < flow_.placeholderValues.size() ? flow_.placeholderValues[row] : std::string();
    ++row;
    if (placeholder.field == CameraPlaceholder::Field::None) {
      // A null entry holds the place of a placeholder that gets no input. Without it, the values
      // of all later rows would move up by one and fill the wrong placeholders.
      rowInputs_.push_back(nullptr);
      continue;
    }
    auto* label = new QLabel(QString::fromStdString(placeholder.caption), extraPanel_);
    label->setObjectName(QString("Panel4Label%1").arg(row));
    label->move(left, top + Px(45));
    label->adjustSize();
    label->show();
    rowLabels_.push_back(label);
    QWidget* input = nullptr;
    if (placeholder.field == CameraPlaceholder::Field::Number) {
      auto* number = new QSpinBox(extraPanel_);
      number->setObjectName(QString("Panel4Number%1").arg(row));
      // The limits come before the value, because a spin box clamps a value to its present range.
      // At the default range of 0 to 99, a kept 120 would turn into 99.
      number->setMinimum(placeholder.minimum);
      number->setMaximum(placeholder.maximum);
      if (!kept.empty()) number->setValue(std::atoi(kept.c_str()));
      number->setGeometry(Px(1200), top, Px(1200), Px(315));
      input = number;
    } else {
      auto* text = new QLineEdit(QString::fromStdString(kept), extraPanel_);
      text->setObjectName(QString("Panel4Text%1").arg(row));
      // The width is worked out so that the right edge falls at left + width, in line with the
      // notes box.
      text->setGeometry(Px(1200), top, width - Px(1200) + left, Px(315));
      input = text;
    }
    // A widget added to a parent that is already visible stays hidden until it is shown.
    input->show();
    rowInputs_.push_back(input);
    top += Px(360);
  }
}

void DeviceWizard::ReadPanel3() {
  // The typed text goes into a field of its own, apart from endpoint.address, which is what
  // InitPanel shows on the next visit.
  flow_.addressText = addressBox_->text().toStdString();
  flow_.endpoint.port = portBox_->value();
  flow_.endpoint.user = userBox_->text().toStdString();
  flow_.endpoint.password = passwordBox_->text().toStdString();
}

// Collects one value for each row, in the same order as the placeholders. Both casts give null for
// a null entry, so such a row adds an empty string and the positions stay aligned.
void DeviceWizard::ReadPanel4() {
  flow_.placeholderValues.clear();
  for (QWidget* input : rowInputs_) {
    if (auto* number = qobject_cast<QSpinBox*>(input)) {
      flow_.placeholderValues.push_back(std::to_string(number->value()));
    } else if (auto* text = qobject_cast<QLineEdit*>(input)) {
      flow_.placeholderValues.push_back(text->text().toStdString());
    } else {
      flow_.placeholderValues.emplace_back();
    }
  }
  flow_.configurePtz = ptzRow_->Value().toBool();
}

// Saves the fields of the current panel, then lets the flow check them and name the next panel.
// The saving has to come first, because the flow sees only its own members and never the controls.
int DeviceWizard::NextPanel() {
  int next = DeviceWizardFlow::kStay;
  const bool ran = Trapped("NextPanel", [&] {
    switch (flow_.Current()) {
      case DeviceWizardFlow::kSourceType: flow_.sourceType = networkOption_->isChecked() ? 1 : 0; break;
      case DeviceWizardFlow::kLocalDevice: flow_.selectedDevice = deviceList_->currentIndex(); break;
      case DeviceWizardFlow::kNetworkCamera: ReadPanel3(); break;
      case DeviceWizardFlow::kExtraSettings: ReadPanel4(); break;
      default: break;
    }
    std::string message;
    next = flow_.NextPanel(message);
    // The flow hands its message back as text, so showing it is left to the dialog.
    if (!message.empty()) ShowMessage(message, msgbox::kOKOnly);
    if (next == DeviceWizardFlow::kFinished) {
      const QCursor wait(Qt::WaitCursor);
      QGuiApplication::setOverrideCursor(wait);
      // The settings are written before ClickNext accepts the dialog, so they are in place when
      // the closing steps read them.
      ApplyResult();
      QGuiApplication::restoreOverrideCursor();
    }
  });
  // If a step failed, next may already hold kFinished, for instance when ApplyResult threw.
  // Staying keeps the wizard from closing as though it had succeeded.
  return ran ? next : DeviceWizardFlow::kStay;
}

// Copies the result into the settings without connecting anything; RunClosingSteps does that
// later. The PTZ settings change only when the result asks for it, so otherwise an earlier PTZ
// setup is kept.
void DeviceWizard::ApplyResult() {
  const DeviceWizardResult& result = flow_.Result();
  Settings& settings = *services_.settings;
  settings.Driver = result.driver;
  settings.DriverParameters = result.driverParameters;
  if (result.setPtz) {
    settings.PTZEnabled = true;
    settings.PTZDriver = result.ptzDriver;
    settings.PTZSettings = result.ptzSettings;
  }
}

void DeviceWizard::ClickNext() {
  Trapped("NextButton_Click", [this] {
    const int next = NextPanel();
    if (next == DeviceWizardFlow::kFinished) {
      accept();
    } else if (next == DeviceWizardFlow::kStay) {
      // The beep is the only sign of a refused step when the flow gave no message.
      QApplication::beep();
    } else {
      ShowPanel(next, false);
      backButton_->setEnabled(flow_.CanGoBack());
    }
  });
}

// Zero or less means there is no panel to return to. The panel is switched directly and not
// through ShowPanel, which would return at once if the flow already stood on it. The fields of the
// panel being left are not read.
void DeviceWizard::ClickBack() {
  const int panel = flow_.Back();
  if (panel <= 0) return;
  panels_->setCurrentIndex(panel);
  Trapped("InitPanel", [&] { InitPanel(panel); });
  backButton_->setEnabled(flow_.CanGoBack());
}

// Draws the working image onto a canvas as large as the label, so the margin around it has the
// window's colour and nothing of the last picture remains. Without an image, the result is an
// empty background.
void DeviceWizard::ShowPreview(QLabel* preview) {
  QPixmap canvas(preview->size());
  canvas.fill(preview->palette().color(QPalette::Window));
  // Held at zero or more, since a label narrower than the margin would otherwise give a negative
  // size.
  const QSize room(std::max(0, preview->width() - Px(120)), std::max(0, preview->height() - Px(120)));
  const QRect place = FitPictureRect(working_.size(), preview->size(), room);
  if (!place.isEmpty()) {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(place, working_);
  }
  preview->setPixmap(canvas);
}

void DeviceWizard::ClearPreview(QLabel* preview) {
  working_ = QImage();
  preview->clear();
}

// Connects briefly to a device, takes one frame for the preview and lets go again. What the
// connection reveals, the parameters, the id and whether it works, is stored in the flow for the
// later panels.
void DeviceWizard::PreviewDevice(int index) {
  if (index < 0) {
    ClearPreview(devicePicture_);
    sourceButton_->setEnabled(false);
    flow_.selectedDeviceWorks = false;
    return;
  }
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string id = own_->DriverID(static_cast<int16_t>(index));
  if (own_->Connect(id, flow_.deviceParameters)) {
    // The frame has to be fetched before the picture is copied, or the preview would not show a
    // frame requested on this connection.
    own_->GetFrame();
    working_ = own_->Picture().SaveToPicture();
    ShowPreview(devicePicture_);
    QGuiApplication::restoreOverrideCursor();
    // Read while the device is still connected, then passed to the next connection, so settings
    // made for the device carry over.
    flow_.deviceParameters = own_->Parameters();
    flow_.selectedDeviceId = id;
    flow_.selectedDeviceWorks = true;
    sourceButton_->setEnabled(own_->HasDialog(3) || own_->HasDialog(1));
  } else {
    ClearPreview(devicePicture_);
    // The normal cursor comes back before the message box opens, so the user does not face a wait
    // cursor while a click is expected.
    QGuiApplication::restoreOverrideCursor();
    sourceButton_->setEnabled(false);
    flow_.selectedDeviceWorks = false;
    ShowMessage("There was an error connecting to this device.\n\n" + own_->LastError(),
                msgbox::kOKOnly | msgbox::kExclamation);
  }
  // Reached after success and failure alike, so the wizard does not hold the device between two
  // previews.
  own_->Disconnect();
}

// Connects anew, because PreviewDevice has already let go of the device. The frame is fetched
// after the dialog closes, so the preview reflects the settings just made there. If the connection
// fails, the old picture stays and no message appears.
void DeviceWizard::ShowDeviceSource() {
  const int index = deviceList_->currentIndex();
  if (index < 0) return;
  if (own_->Connect(own_->DriverID(static_cast<int16_t>(index)), flow_.deviceParameters)) {
    own_->ShowDialog(1);
    own_->GetFrame();
    flow_.deviceParameters = own_->Parameters();
    working_ = own_->Picture().SaveToPicture();
    ShowPreview(devicePicture_);
    flow_.deviceParameters = own_->Parameters();
  }
  own_->Disconnect();
}

// Connects with the parameters the flow composed and records the outcome in testPassed. The old
// picture is cleared first, so a failed test does not show an image from an earlier camera.
void DeviceWizard::TestCamera() {
  ClearPreview(testPicture_);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  flow_.testPassed = own_->Connect("Network device", flow_.NetworkParameters());
  if (flow_.testPassed) {
    working_ = own_->Picture().SaveToPicture();
    ShowPreview(testPicture_);
    nextButton_->setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
    nextButton_->setFocus();
  } else {
    // A failed test leaves only going back or closing; InitPanel enables the button again on the
    // next panel shown.
    nextButton_->setEnabled(false);
    QGuiApplication::restoreOverrideCursor();
    // The message never carries the user name or password.
    ShowMessage("failed to connect to:\n" + flow_.CameraUrlForDisplay() + "\n" + own_->LastError(), msgbox::kOKOnly);
    backButton_->setFocus();
  }
  own_->Disconnect();
}

void DeviceWizard::RunClosingSteps() {
  // The steps reconnect the device and restore monitoring, so a second call must do nothing.
  if (closed_) return;
  closed_ = true;
  Settings& settings = *services_.settings;
  MonitoringState& state = services_.engine->State();
  CaptureSource& live = *services_.live;
  // Each step gets its own handler, so a failure in one, such as a driver that throws, does not
  // keep the later ones from running, above all the return of monitoring at the end.
  const auto ignoringErrors = [](auto&& step) {
    try {
      step();
    } catch (...) {
    }
  };
  ignoringErrors([&] {
    if (settings.Driver == live.Driver()) return;
    live.Disconnect();
    state.DeviceConnected = true;
    // If the new driver does not connect, the settings go back to the saved driver and parameters
    // and that one is tried instead. DeviceConnected then holds the outcome of this second
    // attempt.
    if (!live.Connect(settings.Driver, settings.DriverParameters)) {
      ShowMessage("Error loading video source driver.", msgbox::kOKOnly);
      settings.Driver = savedDriver_;
      settings.DriverParameters = savedParameters_;
      state.DeviceConnected = live.Connect(settings.Driver, settings.DriverParameters);
    }
    // Whatever driver the settings now name becomes the saved one, be it the new driver or the one
    // returned to.
    savedDriver_ = settings.Driver;
    savedParameters_ = settings.DriverParameters;
  });
  ignoringErrors([&] {
    if (services_.ptz != nullptr) services_.ptz->CheckController();
  });
  ignoringErrors([&] {
    if (services_.main != nullptr) services_.main->UpdateButtons();
  });
  state.FramesToSkip = 1;
  // Comes before monitoring is restored, so the motion buffers are seen to before the engine may
  // start working on frames again.
  ignoringErrors([&] { services_.engine->EnsureMotionBuffers(); });
  // Restores what was saved on opening: monitoring that was off before the wizard stays off.
  ignoringErrors([&] { services_.engine->SetMonitoring(savedMonitoring_); });
}

}  // namespace vorlane
