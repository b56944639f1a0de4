// The AVI writer's user interface in Qt Widgets: the codec chooser and the About box, each modal
// over the parent widget the host gives.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

#include "avi/avi_writer_ui.h"
#include "avi/chooser/codec_list.h"

class QDialog;

namespace vorlane {

class CompressorDialog final : public AviWriterUi {
 public:
  // `offered` are the codecs the chooser may list (each goes through AddCodec).
  explicit CompressorDialog(QWidget* parent, std::vector<CodecEntry> offered = RegisteredCodecList());

  // Runs the chooser. False without showing anything when no codec is listed.
  bool ChooseCodec(CompressorChoice& choice, int16_t& frameRate) override;
  void AboutBox() override;

  // Called with each dialog once it runs (tests answer it from here).
  using ShownHook = std::function<void(QDialog& dialog)>;
  void SetShownHook(ShownHook hook) { shown_ = std::move(hook); }

 private:
  int Run(QDialog& dialog);

  QPointer<QWidget> parent_;
  std::vector<CodecEntry> offered_;
  ShownHook shown_;
};

}  // namespace vorlane
