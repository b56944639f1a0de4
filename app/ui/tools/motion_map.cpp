/*
 * Shows the motion counters as a coloured map, with two sliders choosing the range of counts
 * displayed. The main path is UpdateMap, which reads the counters, fits the slider ranges to the
 * highest count, renders the image and puts it in the map label. A timer runs it each second while
 * monitoring is on; otherwise slider moves trigger it. Two flags keep the slider signals in check:
 * updating_ stops changes made by the code from being stored or redrawn, and pushing_ stops the
 * sliders from answering each other. Thresholds, switches and window position are kept in the
 * shared settings object.
 */
#include "app/ui/tools/motion_map.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>

#include "app/common/error_report.h"
#include "app/engine/detection/motion_step.h"
#include "app/engine/monitoring_state.h"
#include "app/engine/seams/capture_source.h"
#include "app/engine/view/motion_map_render.h"
#include "app/settings/settings.h"
#include "app/ui/forms/localise.h"
#include "app/ui/forms/twips.h"
#include "app/ui/video/video_toolbar.h"
#include "app/ui/windows/window_helpers.h"
#include "imaging/dib_section.h"

namespace vorlane {

namespace {

// The first column is the key that MapButtonPicture and ButtonClick compare with. A key added here
// alone would get an empty icon and do nothing when clicked.
constexpr std::array<ToolbarButtonSpec, 5> kButtons = {{
    {"settings", "Show the threshold and gradiant", "settings", true},
    {"background", "Draw the current image behind the motion map", "image", true},
    {"copy", "Copy the current motion map to the clipboard", "copy", false},
    {"delete", "Clear motion history", "delete", false},
    {"enabled", "Enable motion map recording", "record", true},
}};

// The lowest byte is red and the third is blue, the reverse of Qt's own packed order: 0x0000FF is
// pure red.
QColor ColourOf(int32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// Our own 16 x 16 pictures for the buttons the video windows do not have.
QIcon MapButtonPicture(std::string_view key) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  if (key == "settings") {
    QLinearGradient scale(0, 1, 0, 15);
    scale.setColorAt(0, Qt::red);
    scale.setColorAt(0.5, Qt::green);
    scale.setColorAt(1, Qt::blue);
    p.fillRect(5, 1, 6, 14, scale);
    p.setPen(Qt::black);
    // A stroked rectangle is larger than its given size by the pen's width, so 5 x 13 frames the 6
    // x 14 fill.
    p.drawRect(5, 1, 5, 13);
  } else if (key == "background") {
    p.fillRect(1, 2, 14, 12, QColor(120, 170, 220));
    p.fillRect(1, 9, 14, 5, QColor(90, 130, 70));
    p.setPen(Qt::black);
    p.drawRect(1, 2, 13, 11);
  } else if (key == "copy") {
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 9, 10);
    p.drawRect(5, 5, 9, 10);
  } else if (key == "delete") {
    p.setPen(QPen(QColor(190, 30, 30), 2.5));
    p.drawLine(3, 3, 13, 13);
    p.drawLine(13, 3, 3, 13);
  } else if (key == "enabled") {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 30));
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
  }
  return QIcon(picture);
}

}  // namespace

// Paints the scale row by row, from PointColour(255) at the top to PointColour(0) at the bottom.
// With a height of 101, row 50 gives 127.5, which rounds to the even 128 and so uses
// PointColour(127).
void MotionMapGradient::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The last row's number is the divisor, held at 1 or more so that a one-pixel widget does not
  // divide by zero.
  const int h = std::max(height() - 1, 1);
  for (int y = 0; y <= h; ++y) {
    const auto c = static_cast<int32_t>(std::nearbyint(static_cast<double>(y) / h * 255.0));
    painter.setPen(ColourOf(PointColour(255 - c)));
    painter.drawLine(0, y, width(), y);
  }
}

// The settings and step pointers must be set and the settings must outlive the window, because the
// destructor writes to them. State and capture may be null.
MotionMapWindow::MotionMapWindow(MotionMapServices services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      services_(services) {
  setObjectName(kObjectName);
  setWindowTitle("Vorlane - Motion Map");

  options_ = new QGroupBox("Motion Map Window", this);
  options_->setObjectName("OptionsFrame");
  toolbar_ = new VideoToolbar(kButtons, options_);
  toolbar_->setObjectName("Toolbar");
  toolbar_->move(Twips::ToPixels(75), Twips::ToPixels(180));
  for (const ToolbarButtonSpec& spec : kButtons) {
    if (QAction* action = toolbar_->Action(spec.key)) action->setIcon(MapButtonPicture(spec.key));
  }
  toolbar_->adjustSize();
  // The key arrives as a view, which need not end in a zero byte, so it is copied to a string
  // before being passed on as a C string.
  toolbar_->Clicked = [this](std::string_view key, bool pressed) { ButtonClick(std::string(key).c_str(), pressed); };

  map_ = new QLabel(this);
  map_->setObjectName("MapFrame");
  map_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  map_->setLineWidth(2);
  map_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  map_->setStyleSheet("background: white");

  gradientFrame_ = new QWidget(this);
  gradientFrame_->setObjectName("GradiantFrame");
  auto* gradient = new MotionMapGradient(gradientFrame_);
  gradient->setObjectName("Gradiant");
  auto* maxLabel = new QLabel("Max", gradientFrame_);
  maxLabel->setObjectName("GradiantLabel0");
  auto* minLabel = new QLabel("Min", gradientFrame_);
  minLabel->setObjectName("GradiantLabel1");
  maxBox_ = new QLineEdit(gradientFrame_);
  maxBox_->setObjectName("MaxBox");
  minBox_ = new QLineEdit(gradientFrame_);
  minBox_->setObjectName("MinBox");
  for (QLineEdit* box : {maxBox_, minBox_}) {
    box->setReadOnly(true);
    box->resize(Twips::ToPixels(495), Twips::ToPixels(285));
  }
  gradientFrame_->resize(Twips::ToPixels(1095), 100);
  gradient->setGeometry(Twips::ToPixels(120), Twips::ToPixels(120), Twips::ToPixels(255), 10);
  maxLabel->move(Twips::ToPixels(600), 0);
  maxBox_->move(Twips::ToPixels(480), Twips::ToPixels(240));

  settingsFrame_ = new QGroupBox("Display thresholds", this);
  settingsFrame_->setObjectName("SettingsFrame");
  auto* sliders = new QWidget(settingsFrame_);
  sliders->setObjectName("SettingsContainer");
  sliders->setGeometry(Twips::ToPixels(120, 240, 4695, 615));
  auto* lowerLabel = new QLabel("Lower", sliders);
  lowerLabel->setObjectName("Label3");
  lowerLabel->move(0, 0);
  auto* upperLabel = new QLabel("Upper", sliders);
  upperLabel->setObjectName("Label4");
  upperLabel->move(0, Twips::ToPixels(360));
  lower_ = new QSlider(Qt::Horizontal, sliders);
  lower_->setObjectName("LowerSlider");
  upper_ = new QSlider(Qt::Horizontal, sliders);
  upper_->setObjectName("UpperSlider");
  for (QSlider* slider : {lower_, upper_}) {
    slider->setRange(0, 1);
    slider->setTickPosition(QSlider::TicksBelow);
  }
  lower_->setGeometry(Twips::ToPixels(480, 0, 4215, 255));
  upper_->setGeometry(Twips::ToPixels(480, 360, 4215, 255));

  timer_ = new QTimer(this);
  timer_->setObjectName("UpdateTimer");
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &MotionMapWindow::TimerTick);
  connect(lower_, &QSlider::valueChanged, this, [this] { LowerMoved(); });
  connect(upper_, &QSlider::valueChanged, this, [this] { UpperMoved(); });
  connect(lower_, &QSlider::sliderReleased, this, [this] { SliderSettled(lower_); });
  connect(upper_, &QSlider::sliderReleased, this, [this] { SliderSettled(upper_); });

  LocaliseControls(this);
  const Settings& settings = *services_.settings;
  toolbar_->Action("enabled")->setChecked(settings.MapEnabled);
  toolbar_->Action("background")->setChecked(settings.MapUseBackground);
  toolbar_->Action("settings")->setChecked(settings.MapSettings);
  // Without a capture source the map is 320 x 240; a source that reports 0 is taken as 1.
  const int width = services_.capture ? std::max(services_.capture->VideoWidth(), 1) : 320;
  const int height = services_.capture ? std::max(services_.capture->VideoHeight(), 1) : 240;
  // The extra 4 pixels are the label's 2-pixel frame on both sides; UpdateMap subtracts them again
  // to get the image size.
  map_->setGeometry(0, Twips::ToPixels(630), width + 4, height + 4);
  Layout();
  // The first Update widens the sliders from their initial 0 to 1, as stored thresholds would
  // otherwise be cut to 1. With updating_ set, moving the sliders to those values neither stores
  // nor redraws anything; the second Update then draws with them.
  updating_ = true;
  Update();
  lower_->setValue(settings.MapLowerThreshold);
  // A stored -1 means the top of the scale, whatever the highest count is now.
  upper_->setValue(settings.MapUpperThreshold == -1 ? upper_->maximum() : settings.MapUpperThreshold);
  updating_ = false;
  Update();

  // Position 0, 0 counts as not yet placed, so a window left exactly there is centred next time.
  if (settings.MapX != 0 || settings.MapY != 0) move(Twips::ToPixels(settings.MapX), Twips::ToPixels(settings.MapY));
  else CentreOn(*this, AvailableScreenArea());
}

// The position goes back in twips, the unit the constructor reads. It is only put into the
// settings object; nothing is saved to disk here.
MotionMapWindow::~MotionMapWindow() {
  services_.settings->MapX = static_cast<int32_t>(std::lround(Twips::FromPixels(x())));
  services_.settings->MapY = static_cast<int32_t>(std::lround(Twips::FromPixels(y())));
}

// Stacks the button row, the map and, if switched on, the threshold panel, with the colour scale
// to the right of the map. Child widgets are looked up by the object names given in the
// constructor and used without a null test, so both places must keep the same spelling.
void MotionMapWindow::Layout() {
  const bool withSettings = services_.settings->MapSettings;
  const int optionsHeight = Twips::ToPixels(615);
  const int gradientWidth = Twips::ToPixels(1095);
  const int optionsWidth = withSettings ? map_->width() + gradientWidth : map_->width();
  options_->setGeometry(0, 0, optionsWidth, optionsHeight);
  map_->move(0, optionsHeight + 1);
  int bottom = map_->geometry().bottom() + 1;
  settingsFrame_->setVisible(withSettings);
  gradientFrame_->setVisible(withSettings);
  if (withSettings) {
    settingsFrame_->setGeometry(0, bottom, optionsWidth, Twips::ToPixels(975));
    QWidget* sliders = settingsFrame_->findChild<QWidget*>("SettingsContainer");
    sliders->resize(optionsWidth - sliders->x() - Twips::ToPixels(120), sliders->height());
    for (QSlider* slider : {lower_, upper_}) {
      slider->resize(sliders->width() - slider->x() - Twips::ToPixels(120), slider->height());
    }
    gradientFrame_->setGeometry(map_->width(), optionsHeight, gradientWidth, map_->height());
    // The scale and its ticks, labels and boxes follow the frame's height.
    const int h = std::max(gradientFrame_->height() - Twips::ToPixels(255), 10);
    gradientFrame_->findChild<QWidget*>("Gradiant")->resize(Twips::ToPixels(255), h);
    // The scale starts 120 twips down, so this is its lower end, from which the Min label and box
    // are placed.
    const int tick4 = h + Twips::ToPixels(120);
    gradientFrame_->findChild<QLabel*>("GradiantLabel1")->move(Twips::ToPixels(600), tick4 - Twips::ToPixels(120));
    minBox_->move(Twips::ToPixels(480), tick4 - minBox_->height() - Twips::ToPixels(120));
    bottom = settingsFrame_->geometry().bottom() + 1;
  }
  // Fixed again at each layout, so the window grows and shrinks with the panel.
  setFixedSize(optionsWidth + Twips::ToPixels(90), bottom);
}

// Runs from the timer and other Qt signals, and exceptions must not pass through Qt's event loop,
// so they are reported here.
void MotionMapWindow::Update() {
  try {
    UpdateMap();
  } catch (...) {
    ReportError(CurrentError(), 0, "Update", "MotionMap");
  }
}

void MotionMapWindow::TimerTick() {
  if (services_.state && services_.state->Monitoring) Update();
}

void MotionMapWindow::UpdateMap() {
  // The earlier value is put back at the end, not false, because the constructor calls Update
  // while holding the flag itself.
  const bool wasUpdating = updating_;
  updating_ = true;
  const std::span<const uint32_t> counters = services_.step->MotionMap();
  const MotionMapGrid grid{services_.step->GridColumns(), services_.step->GridRows(), services_.step->MapLayout()};
  const uint32_t most = counters.empty() ? 0 : *std::max_element(counters.begin(), counters.end());
  // At least 1 keeps a usable slider range when there are no counts; the upper limit is there
  // because counters are unsigned 32-bit and sliders take an int.
  const int top = static_cast<int>(std::clamp<uint32_t>(most, 1, 0x7FFFFFFF));
  lower_->setMaximum(top);
  // Tested before the maximum changes. An upper slider at 200 of 200 follows a new highest count
  // of 250, while one set to 150 stays at 150.
  if (upper_->value() == upper_->maximum()) {
    upper_->setMaximum(top);
    upper_->setValue(top);
  } else {
    upper_->setMaximum(top);
  }
  // Aims at about one tick per 10 pixels. A slider 300 wide has 30 units, so a maximum of 100
  // gives 100 / 30 + 1 = 4; the added 1 also keeps the step from being 0.
  const int units = std::max(static_cast<int>(std::nearbyint(lower_->width() / 10.0)), 1);
  const int step = lower_->maximum() / units + 1;
  for (QSlider* slider : {lower_, upper_}) {
    slider->setTickInterval(step);
    slider->setPageStep(step);
  }
  const int lo = lower_->value();
  const int hi = upper_->value();
  maxBox_->setText(QString::number(hi));
  minBox_->setText(QString::number(lo));

  const int width = map_->width() - 4;
  const int height = map_->height() - 4;
  QImage background;
  if (services_.settings->MapUseBackground && services_.capture) {
    background = services_.capture->Picture().SaveToPicture();
  }
  // A missing picture has size 0 x 0 and lands here too, so the renderer gets a background of
  // exactly the map's size.
  if (background.size() != QSize(width, height)) {
    background = QImage(width, height, QImage::Format_RGB32);
    background.fill(Qt::white);
  }
  image_ = RenderMotionMap(counters, grid, lo, hi, background);
  map_->setPixmap(QPixmap::fromImage(image_));
  map_->setVisible(true);
  updating_ = wasUpdating;
}

// Keeps the lower value under the upper by pushing the other slider: lower 50 against upper 50
// makes the upper 51. At the top there is no room, so with a maximum of 100 the pair becomes 99
// and 100.
void MotionMapWindow::LowerMoved() {
  if (pushing_) return;
  // setValue calls the other slider's handler at once, and without this flag that handler would
  // push back.
  pushing_ = true;
  if (lower_->value() >= upper_->value()) {
    if (lower_->value() + 1 <= upper_->maximum()) {
      upper_->setValue(lower_->value() + 1);
    } else {
      upper_->setValue(upper_->maximum());
      lower_->setValue(std::max(upper_->maximum() - 1, 0));
    }
  }
  pushing_ = false;
  SliderSettled(lower_);
}

// The mirror of LowerMoved: upper 20 against lower 30 makes the lower 19, and an upper moved to 0
// ends as the pair 0 and 1.
void MotionMapWindow::UpperMoved() {
  if (pushing_) return;
  pushing_ = true;
  if (lower_->value() >= upper_->value()) {
    if (upper_->value() - 1 >= 0) {
      lower_->setValue(upper_->value() - 1);
    } else {
      lower_->setValue(0);
      upper_->setValue(std::min(1, upper_->maximum()));
    }
  }
  pushing_ = false;
  SliderSettled(upper_);
}

// While monitoring, the redraw is left to the next timer tick. During a drag the slider is still
// down, so the thresholds are stored only on release; keyboard steps are stored at once.
void MotionMapWindow::SliderSettled(QSlider* slider) {
  if (updating_) return;
  if (!(services_.state && services_.state->Monitoring)) Update();
  if (!slider->isSliderDown()) StoreThresholds();
}

void MotionMapWindow::StoreThresholds() {
  services_.settings->MapLowerThreshold = lower_->value();
  // The top position is stored as -1, not as a number, so that it still means the top when the
  // highest count has changed.
  services_.settings->MapUpperThreshold = upper_->value() == upper_->maximum() ? -1 : upper_->value();
}

void MotionMapWindow::ButtonClick(const char* key, bool pressed) {
  const std::string_view k(key);
  Settings& settings = *services_.settings;
  if (k == "settings") {
    settings.MapSettings = pressed;
    toolbar_->Action("settings")->setChecked(pressed);
    Layout();
  } else if (k == "background") {
    settings.MapUseBackground = pressed;
    toolbar_->Action("background")->setChecked(pressed);
  } else if (k == "copy") {
    QApplication::clipboard()->clear();
    // Copies the last rendered image at video size, without the label's frame.
    QApplication::clipboard()->setImage(image_);
  } else if (k == "delete") {
    services_.step->ClearMotionMap(settings);
    // Redrawn at once, since the timer skips its ticks while monitoring is off.
    Update();
  } else if (k == "enabled") {
    settings.MapEnabled = pressed;
    toolbar_->Action("enabled")->setChecked(pressed);
  }
}

// The timer runs only between show and hide, so a hidden window spends no time rendering.
void MotionMapWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  timer_->start();
}

void MotionMapWindow::hideEvent(QHideEvent* event) {
  timer_->stop();
  QWidget::hideEvent(event);
}

void MotionMapWindow::closeEvent(QCloseEvent* event) {
  // The window stays loaded: closing hides it.
  event->ignore();
  hide();
}

}  // namespace vorlane
