// The "Choose Video Compressor" dialog: a codec list, a quality slider, a frame-rate box with its
// up-down arrows, and OK, Cancel, Configure and About (our codecs have neither settings nor an
// About box of their own, so those two stay disabled).
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

#include "avi/avi_writer_ui.h"
#include "avi/chooser/codec_list.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QToolButton;

namespace vorlane {

class CompressorWindow : public QDialog {
 public:
  // Shows `codecs`, preselecting the last one whose FourCC equals the record's when the record
  // holds a choice, else the first; the slider at `quality`, the box holding `frameRate`.
  CompressorWindow(QWidget* parent, const std::vector<CodecEntry>& codecs, const CompressorChoice& record,
                   int32_t quality, int32_t frameRate);

  // After the window has closed: the record names the selected codec (valid, no
  // state, key-frame interval and data rate 0; its quality is left alone) and the frame rate is
  // the box's number, 1 to 30. Nothing changes when no codec is selected.
  void TakeResult(CompressorChoice& record, int32_t& frameRate) const;
  // The slider's position when OK was pressed.
  int32_t Quality() const { return quality_; }

  // The controls, for tests and the host.
  QListWidget* CodecList() const { return list_; }
  QSlider* QualitySlider() const { return slider_; }
  QLineEdit* FrameRateBox() const { return frameRateBox_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* ConfigureButton() const { return configure_; }
  QPushButton* AboutButton() const { return about_; }
  QLabel* Heading() const { return heading_; }
  QLabel* Description() const { return description_; }
  QLabel* CompressorLabel() const { return compressorLabel_; }
  QLabel* QualityLabel() const { return qualityLabel_; }
  QLabel* FrameRateLabel() const { return frameRateLabel_; }

  // The box's text as a frame rate: its leading integer, 1 to 30 (1 when there is none).
  static int32_t FrameRateFromText(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void StepFrameRate(int step);

  std::vector<CodecEntry> codecs_;
  int selected_ = -1;
  int32_t quality_ = 0;

  QLabel* heading_ = nullptr;
  QLabel* description_ = nullptr;
  QLabel* compressorLabel_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel* qualityLabel_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* frameRateLabel_ = nullptr;
  QLineEdit* frameRateBox_ = nullptr;
  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* configure_ = nullptr;
  QPushButton* about_ = nullptr;
};

}  // namespace vorlane
