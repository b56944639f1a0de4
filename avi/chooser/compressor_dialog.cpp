/*
 * Runs the chooser and the About box as modal dialogs through one helper, which also arranges the
 * shown hook. The caller's choice and rate are written only after OK.
 */
#include "avi/chooser/compressor_dialog.h"

#include <QMessageBox>
#include <QTimer>

#include <algorithm>

#include "avi/chooser/compressor_window.h"
#include "vorlane_version.h"

namespace vorlane {

CompressorDialog::CompressorDialog(QWidget* parent, std::vector<CodecEntry> offered)
    : parent_(parent), offered_(std::move(offered)) {}

int CompressorDialog::Run(QDialog& dialog) {
  dialog.setModal(true);
  // exec() blocks until the dialog closes, so the hook is queued first and runs from the dialog's
  // own event loop.
  if (shown_) QTimer::singleShot(0, &dialog, [this, &dialog] { shown_(dialog); });
  return dialog.exec();
}

bool CompressorDialog::ChooseCodec(CompressorChoice& choice, int16_t& frameRate) {
  std::vector<CodecEntry> codecs;
  for (const CodecEntry& codec : offered_) {
    // AddCodec would accept an empty FourCC, so it is kept out here.
    if (!codec.fourCC.empty()) AddCodec(codecs, codec.name, codec.fourCC);
  }
  if (codecs.empty()) return false;

  CompressorWindow window(parent_, codecs, choice, static_cast<int32_t>(std::min<uint32_t>(choice.quality, INT32_MAX)),
                          frameRate);
  if (Run(window) != QDialog::Accepted) return false;
  int32_t rate = frameRate;
  window.TakeResult(choice, rate);
  // TakeResult leaves the quality alone, so it is copied separately.
  choice.quality = static_cast<uint32_t>(window.Quality());
  frameRate = static_cast<int16_t>(rate);
  return true;
}

void CompressorDialog::AboutBox() {
  QMessageBox box(QMessageBox::Information, "About Vorlane AVI Writer",
                  QString("Vorlane AVI Writer\nVersion %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionBuild),
                  QMessageBox::Ok, parent_);
  Run(box);
}

}  // namespace vorlane
