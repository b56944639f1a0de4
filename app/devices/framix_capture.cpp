#include "app/devices/framix_capture.h"

#include "app/common/message_box.h"
#include "capture/vlframix.h"

namespace vorlane {

FramixCapture::FramixCapture() : control_(std::make_unique<VLFramix>()) {
  control_->SetErrorQuestion([](const std::string& text) {
    return ShowMessage(text, msgbox::kYesNo | msgbox::kCritical) == msgbox::kYes;
  });
  QObject::connect(control_.get(), &VLFramix::Resize, control_.get(), [this](bool VideoSizeChanged) {
    if (Resize) Resize(VideoSizeChanged);
  });
}

FramixCapture::~FramixCapture() = default;

bool FramixCapture::Connect(const std::string& driver, const std::string& parameters) {
  return control_->Connect(driver, parameters);
}

bool FramixCapture::GetFrame() { return control_->GetFrame(); }

bool FramixCapture::Working() const { return control_->Working(); }

const DIBSection& FramixCapture::Picture() const {
  held_ = control_->Picture();
  return held_ ? *held_ : empty_;
}

int32_t FramixCapture::VideoWidth() const { return control_->VideoWidth(); }

int32_t FramixCapture::VideoHeight() const { return control_->VideoHeight(); }

int16_t FramixCapture::DriverCount() const { return control_->DriverCount(); }

std::string FramixCapture::Parameters() const { return control_->Parameters(); }

std::string FramixCapture::LastError() const { return control_->LastError(); }

int32_t FramixCapture::Flip() const { return control_->Flip(); }

void FramixCapture::SetFlip(int32_t flip) { control_->Flip(static_cast<int16_t>(flip)); }

void FramixCapture::Disconnect() { control_->Disconnect(); }

QWidget* FramixCapture::Widget() { return control_.get(); }

std::string FramixCapture::DriverName(int16_t index) const { return control_->DriverName(index); }

std::string FramixCapture::DriverID(int16_t index) const { return control_->DriverID(index); }

std::string FramixCapture::Driver() const { return control_->Driver(); }

bool FramixCapture::HasDialog(int32_t dialog) const { return control_->HasDialog(dialog); }

void FramixCapture::ShowDialog(int32_t dialog) { control_->ShowDialog(dialog); }

}  // namespace vorlane
