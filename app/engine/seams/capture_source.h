// The engine's capture seam: what the program needs of its capture control, kept free of widgets
// so the profile load and the engine drive it without a window. The live window places the
// control's widget.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace vorlane {

class DIBSection;

class CaptureSource {
 public:
  virtual ~CaptureSource() = default;

  // Connects the named source with its Capture Parameters string; false with LastError on failure.
  virtual bool Connect(const std::string& driver, const std::string& parameters) = 0;
  // Fetches one frame; true when a new Picture is available.
  virtual bool GetFrame() = 0;
  // True while a GetFrame call runs.
  virtual bool Working() const = 0;
  // The current frame; after a failed GetFrame still the last good one. Empty before the first.
  virtual const DIBSection& Picture() const = 0;
  virtual int32_t VideoWidth() const = 0;
  virtual int32_t VideoHeight() const = 0;
  // Local devices followed by the one "Network device" entry: 1 means no local device.
  virtual int16_t DriverCount() const = 0;
  virtual std::string Parameters() const = 0;
  virtual std::string LastError() const = 0;
  // 0 none, 1 horizontal, 2 vertical, 3 both.
  virtual int32_t Flip() const = 0;
  virtual void SetFlip(int32_t flip) = 0;
  virtual void Disconnect() = 0;
  // The live picture's widget, or nullptr when the control has none.
  virtual QWidget* Widget() = 0;

  // The source list and the source's own dialogs (Dialogs of capture/capture_types.h). A source
  // without a list of its own has one unnamed entry and no dialogs.
  virtual std::string DriverName(int16_t /*index*/) const { return ""; }
  virtual std::string DriverID(int16_t /*index*/) const { return ""; }
  // The connected source's identity.
  virtual std::string Driver() const { return ""; }
  virtual bool HasDialog(int32_t /*dialog*/) const { return false; }
  // Modal.
  virtual void ShowDialog(int32_t /*dialog*/) {}

  // Raised with true when a frame of a new size arrived, with false after the control resized.
  std::function<void(bool& videoSizeChanged)> Resize;
};

}  // namespace vorlane
