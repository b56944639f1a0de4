// The capture control the program runs on until a real one is wired in: it knows no device, and
// the "Error" driver shows a built-in picture named by a "Res://" address.
#pragma once

#include <string>

#include "app/engine/seams/capture_source.h"
#include "imaging/dib_section.h"

namespace vorlane {

class BuiltInPictureCapture final : public CaptureSource {
 public:
  bool Connect(const std::string& driver, const std::string& parameters) override;
  bool GetFrame() override;
  bool Working() const override { return false; }
  const DIBSection& Picture() const override { return picture_; }
  int32_t VideoWidth() const override { return picture_.IsEmpty() ? 0 : picture_.Width(); }
  int32_t VideoHeight() const override { return picture_.IsEmpty() ? 0 : picture_.Height(); }
  int16_t DriverCount() const override { return 1; }
  std::string Parameters() const override { return parameters_; }
  std::string LastError() const override { return lastError_; }
  int32_t Flip() const override { return flip_; }
  void SetFlip(int32_t flip) override { flip_ = flip; }
  void Disconnect() override;
  QWidget* Widget() override { return nullptr; }

 private:
  DIBSection picture_;
  std::string parameters_;
  std::string lastError_;
  bool connected_ = false;
  int32_t flip_ = 0;
};

}  // namespace vorlane
