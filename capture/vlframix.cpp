/*
 * Wraps CaptureControl in a widget. The constructor makes the preview area and the timer first,
 * then core_, which gets this object as its CaptureView and the two dialogs as callbacks.
 * ResizeToVideo brings the control, the preview area and the device to matching sizes; it needs
 * core_ and guards itself with layingOut_.
 */
#include "capture/vlframix.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include "capture/frame_area.h"
#include "capture/url_set.h"
#include "platform/core/application_title.h"

namespace vorlane {
namespace {

// A new control is 2250 x 1500 twips, its preview area 975 x 975.
constexpr int kTwipsPerPixel = 15;
// 2250 / 15 by 1500 / 15 gives 150 x 100 pixels.
const QSize kInitialSize(2250 / kTwipsPerPixel, 1500 / kTwipsPerPixel);
const QSize kInitialFrameSize(975 / kTwipsPerPixel, 975 / kTwipsPerPixel);

// On these two platforms nobody can see or answer a modal box, so the callbacks below answer for
// the user instead of blocking.
bool HasDisplay() {
  const QString platform = QGuiApplication::platformName();
  return platform != "offscreen" && platform != "minimal";
}

// The application title, or the program's name before the first title.
QString MessageTitle() {
  return ApplicationTitle().empty() ? QCoreApplication::applicationName() : QString::fromStdString(ApplicationTitle());
}

}  // namespace

VLFramix::VLFramix(QWidget* parent)
    : QWidget(parent), frame_(new FrameArea(this)), fetchTimer_(new QTimer(this)) {
  resize(kInitialSize);
  frame_->setGeometry(QRect(QPoint(0, 0), kInitialFrameSize));
  fetchTimer_->setSingleShot(true);
  fetchTimer_->setInterval(1);
  connect(fetchTimer_, &QTimer::timeout, this, [this] { emit GotFrame(GetFrame()); });
  core_ = std::make_unique<CaptureControl>(static_cast<CaptureView&>(*this));
  core_->SetAddressDialog([this](const std::string& url) { return HasDisplay() ? URLSet::ShowURL(url, this) : url; });
  core_->SetErrorQuestion([this](const std::string& text) {
    return HasDisplay() && QMessageBox::critical(this, MessageTitle(),
                                                 QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No) ==
                               QMessageBox::Yes;
  });
}

VLFramix::~VLFramix() {
  // The device stops sending preview frames before Frame goes.
  core_.reset();
}

// Starting a timer that is already running restarts it, so several calls before it fires give one
// GotFrame.
void VLFramix::PrefetchFrame() { fetchTimer_->start(); }

void VLFramix::AutoSize(bool on) {
  autoSize_ = on;
  ResizeToVideo();
}

void VLFramix::Preview(bool on) {
  core_->Preview(on);
  frame_->SetPreview(on);
}

void VLFramix::ShowPicture(const std::shared_ptr<const DIBSection>& picture) { frame_->Show(picture); }

PreviewSink* VLFramix::PreviewTarget() { return frame_; }

void VLFramix::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A resize event can arrive while core_ is not set, and ResizeToVideo dereferences it.
  if (core_) ResizeToVideo();
}

void VLFramix::ResizeToVideo() {
  // The resize() below can call resizeEvent, which leads back here; the flag ends that recursion.
  if (layingOut_) return;
  layingOut_ = true;
  IWDMDevice& device = core_->Device();
  if (autoSize_) {
    // What the frame's border takes from its size. With one pixel on each side, a 640 x 480 video
    // needs a 642 x 482 frame.
    const QSize border = frame_->size() - frame_->contentsRect().size();
    int32_t width = VideoWidth();
    int32_t height = VideoHeight();
    if (core_->IsLocalDevice()) device.GetVideoFrameSize(width, height);
    if (core_->DeviceCapturing()) device.ChangeFrameSize();
    frame_->setGeometry(0, 0, width + border.width(), height + border.height());
    resize(frame_->size());
  } else {
    frame_->setGeometry(rect());
    if (core_->DeviceCapturing() && core_->IsLocalDevice()) device.ChangeFrameSize();
  }
  device.ChangeFrameSize();
  layingOut_ = false;
  // Raised after the flag is cleared, so a handler that resizes the control gets a full layout.
  emit Resize(false);
}

}  // namespace vorlane
