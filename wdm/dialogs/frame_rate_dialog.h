// Dialog 205 "Video Capture Framerate": the stream's frames per second.
#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

namespace vorlane {

class FrameRateDialog final : public QDialog {
 public:
  explicit FrameRateDialog(int current, QWidget* parent = nullptr);
  // After "OK": the number in the box when it is an unsigned decimal number, else the rate shown.
  int Chosen() const;
  QLineEdit* Box() const { return box_; }

 private:
  int current_;
  QLineEdit* box_;
};

}  // namespace vorlane
