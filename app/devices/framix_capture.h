// The engine's capture seam over the capture control VLFramix: the program's one way to video.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/engine/seams/capture_source.h"
#include "imaging/dib_section.h"

namespace vorlane {

class VLFramix;

class FramixCapture final : public CaptureSource {
 public:
  // Makes the control; the capture sources are registered first (RegisterCaptureSources).
  // Its failed-address question goes through ShowMessage.
  FramixCapture();
  ~FramixCapture() override;
  FramixCapture(const FramixCapture&) = delete;
  FramixCapture& operator=(const FramixCapture&) = delete;

  bool Connect(const std::string& driver, const std::string& parameters) override;
  bool GetFrame() override;
  bool Working() const override;
  // The control's current frame, held until the next grab; empty before the first.
  const DIBSection& Picture() const override;
  int32_t VideoWidth() const override;
  int32_t VideoHeight() const override;
  int16_t DriverCount() const override;
  std::string Parameters() const override;
  std::string LastError() const override;
  int32_t Flip() const override;
  void SetFlip(int32_t flip) override;
  void Disconnect() override;
  // The control itself; the live window places it.
  QWidget* Widget() override;
  std::string DriverName(int16_t index) const override;
  std::string DriverID(int16_t index) const override;
  std::string Driver() const override;
  bool HasDialog(int32_t dialog) const override;
  void ShowDialog(int32_t dialog) override;

  VLFramix& Control() { return *control_; }

 private:
  std::unique_ptr<VLFramix> control_;
  mutable std::shared_ptr<const DIBSection> held_;
  DIBSection empty_;
};

}  // namespace vorlane
