/*
 * Exports the stills between two markers of a playback window to an AVI file. Load ties the tool
 * window to a PlaybackControl; the Start and End buttons only set markers there, and the times
 * shown come back through the control's MarkerChanged signal. Export first collects the file name,
 * the still paths and the compression, then decodes one still for the frame size, and only then
 * replaces the target and lets WriteStills fill it. Messages run during that call, so exporting_,
 * cancelRequested_ and progress_ carry a close or cancel request into the running loop.
 */
#include "app/ui/playback/playback_avi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

#include "app/common/daily_log.h"
#include "app/common/message_box.h"
#include "app/settings/settings.h"
#include "app/ui/services/file_dialogs.h"
#include "app/ui/forms/localise.h"
#include "app/ui/playback/playback_window.h"
#include "app/ui/windows/please_wait.h"
#include "app/ui/windows/window_helpers.h"
#include "avi/avi_results.h"
#include "avi/chooser/compressor_dialog.h"
#include "imaging/dib_section.h"
#include "imaging/intel_jpeg_library.h"
#include "platform/core/errors.h"
#include "platform/files/files.h"
#include "playback/widget/playback_control.h"

namespace vorlane {

namespace {

// Messages run after every twentieth still, so an export of 45 stills lets them run after 20 and
// 40. A larger value makes Cancel slower to respond.
constexpr int kStillsBetweenMessages = 20;

}  // namespace

// The window deletes itself on close, so it must be created with new and the caller must not keep
// a plain pointer past that. The settings are held by reference and must outlive it.
PlaybackAVI::PlaybackAVI(AviExportServices services, Settings& settings, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      services_(std::move(services)), settings_(settings) {
  setObjectName("PlaybackAVI");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Vorlane AVI Generator");
  setFixedSize(241, 148);
  auto* label = new QLabel(
      "Play or move the slider to the start position and click the start button, then play or move the slider to "
      "the end position and click end button.",
      this);
  label->setObjectName("Label1");
  label->setWordWrap(true);
  label->setGeometry(8, 6, 225, 56);
  auto* setStart = new QPushButton("Start", this);
  setStart->setObjectName("SetStart");
  setStart->setGeometry(8, 66, 60, 23);
  startTime_ = new QLineEdit(this);
  startTime_->setObjectName("StartTime");
  startTime_->setReadOnly(true);
  startTime_->setGeometry(74, 66, 159, 23);
  auto* setEnd = new QPushButton("End", this);
  setEnd->setObjectName("SetEnd");
  setEnd->setGeometry(8, 93, 60, 23);
  endTime_ = new QLineEdit(this);
  endTime_->setObjectName("EndTime");
  endTime_->setReadOnly(true);
  endTime_->setGeometry(74, 93, 159, 23);
  okButton_ = new QPushButton("OK", this);
  okButton_->setObjectName("OKButton");
  okButton_->setDefault(true);
  okButton_->setGeometry(87, 120, 70, 23);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("CancelButton");
  cancel->setGeometry(163, 120, 70, 23);
  LocaliseControls(this);

  connect(setStart, &QPushButton::clicked, this, [this] {
    if (playback_) playback_->SetStartMarker();
  });
  connect(setEnd, &QPushButton::clicked, this, [this] {
    if (playback_) playback_->SetStopMarker();
  });
  connect(okButton_, &QPushButton::clicked, this, &PlaybackAVI::Export);
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

PlaybackAVI::~PlaybackAVI() {
  if (progress_) delete progress_.data();
}

void PlaybackAVI::Load(PlaybackWindow& parent) {
  // Without this test, loading the same window again would connect the signal a second time and
  // each marker change would be handled twice.
  if (playback_ != &parent.Playback()) {
    playback_ = &parent.Playback();
    connect(playback_, &PlaybackControl::MarkerChanged, this, &PlaybackAVI::MarkerChanged);
  }
  const QRect outer = parent.frameGeometry();
  // QRect::right() is the last column inside the frame, so one is added: a frame at 100 with width
  // 640 has right() 739, and this window starts at 740.
  PlaceFrame(*this, QPoint(outer.right() + 1, outer.top()));
  for (int16_t id : {int16_t{0}, int16_t{1}}) {
    const QString marker = id == 0 ? playback_->StartMarkerTime() : playback_->StopMarkerTime();
    // The control returns a bare file name here, while MarkerChanged expects a path below the
    // history folder. The first six characters name the subfolder, so "ABCDEF12.jpg" becomes
    // "ABCDEF/ABCDEF12.jpg". An unset marker passes an empty string, which clears its box.
    MarkerChanged(id, marker.isEmpty() ? QString() : marker.left(6) + "/" + marker);
  }
  show();
  raise();
}

// The time shown is the file's last modification, not something read from its name. The name is
// appended directly to HistoryDir, which must therefore end in a separator. An empty name or a
// missing file gives empty text.
std::string PlaybackAVI::MarkerTime(const QString& markerName) const {
  if (markerName.isEmpty()) return {};
  const QFileInfo file(playback_->HistoryDir() + markerName);
  if (!file.exists()) return {};
  return FormatLogDateTime(file.lastModified(), QLocale::system()).toStdString();
}

// Marker 0 is the start and 1 the end; other ids are ignored.
void PlaybackAVI::MarkerChanged(int16_t markerId, const QString& markerName) {
  QLineEdit* box = markerId == 0 ? startTime_ : markerId == 1 ? endTime_ : nullptr;
  if (box && playback_) box->setText(QString::fromStdString(MarkerTime(markerName)));
}

// User input is handled inside this call, so after it the progress form may be gone or a cancel
// may be pending, and callers have to test again.
void PlaybackAVI::PumpMessages() {
  if (services_.pumpMessages) services_.pumpMessages();
  else QCoreApplication::processEvents();
}

// The flag covers the time before the progress form exists, such as while a dialog is open;
// rejecting the form covers the writing phase.
void PlaybackAVI::CancelExport() {
  cancelRequested_ = true;
  if (progress_) static_cast<QDialog*>(progress_.data())->reject();  // its Cancel button
}

// Accepting the close during an export would delete the window while Export is still using its
// members. The request becomes a cancel instead, and the event is ignored.
void PlaybackAVI::closeEvent(QCloseEvent* event) {
  if (exporting_) {
    CancelExport();
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void PlaybackAVI::Export() {
  if (!playback_ || exporting_) return;
  // The export runs inside this call and lets messages run: nothing may delete this window then.
  exporting_ = true;
  cancelRequested_ = false;
  // Clears exporting_ on every way out, early returns and exceptions included; a flag left set
  // would block further exports and closing.
  struct EndExport {
    bool& flag;
    ~EndExport() { flag = false; }
  } endExport{exporting_};
  if (playback_->PrepareForAVI() == 1) {
    ShowMessage("You need to select the start and end markers", msgbox::kOKOnly);
    return;
  }
  SaveFileArgs save;
  save.dialogTitle = "Save video as";
  save.filter = "Video files (*.avi)|*.avi|All files (*.*)|*.*";
  save.filterIndex = 1;
  save.defaultExtension = "avi";
  save.overwritePrompt = true;
  const FileDialogOutputs chosen = ShowSave(save);
  if (!chosen.ok || chosen.fileName.empty()) return;
  const std::string file = chosen.fileName;

  // The whole range is read before anything is written: markers, day or a reload may change
  // what the control walks while the export lets messages run.
  const std::string historyDir = playback_->HistoryDir().toStdString();
  // Used only for the progress range. What gets written depends on the paths collected below, and
  // the two numbers need not agree.
  const int32_t total = playback_->TotalAVIFrames();
  std::vector<std::string> paths;
  for (QString name = playback_->NextAVIImage(); !name.isEmpty(); name = playback_->NextAVIImage())
    paths.push_back(historyDir + name.toStdString());

  AVIWriter writer(services_.log ? services_.log : AVIWriter::LogSink([](const std::string& line) { WriteLog(line); }));
  // Made on first need and kept as a member, so the pointer given to the writer stays valid and
  // later exports reuse it.
  if (!services_.chooser && !ownChooser_) ownChooser_ = std::make_unique<CompressorDialog>(this);
  writer.SetUi(services_.chooser ? services_.chooser : ownChooser_.get());
  // Runs before the frame rate and compressor options are set, so the values from the settings
  // replace any that this hook puts there.
  if (services_.prepareWriter) services_.prepareWriter(writer);
  // In the default rounding mode halves go to the even number, so 12.5 becomes 12 and 13.5 becomes
  // 14.
  writer.SetFrameRate(static_cast<int16_t>(std::nearbyint(settings_.TimespanAVIFrameRate)));
  writer.SetCompressorOptions(settings_.TimespanAVIOptions.empty() ? kPresetOptions : settings_.TimespanAVIOptions);
  if (writer.ChooseCompression() != avi_result::kNoError) return;
  // Stored as soon as the choice is made, so it is remembered even if the export fails or is
  // cancelled later.
  settings_.TimespanAVIOptions = writer.CompressorOptions();

  // The first still gives the frame size; it is decoded before the target is touched.
  DIBSection first;
  std::string decodeError = "No still in the marked range";
  bool decoded = false;
  if (!paths.empty()) {
    // LoadJPG can fail by returning false or by throwing ComError; both end in the same message,
    // with the text kept in decodeError.
    try {
      decoded = LoadJPG(first, paths.front());
      if (!decoded) decodeError = "The still could not be read: " + paths.front();
    } catch (const ComError& error) {
      decodeError = error.text;
    }
  }
  if (!decoded) {
    ShowMessage("There was an error initialising the new AVI\r\n" + decodeError, msgbox::kOKOnly);
    return;
  }
  // The last exit before the target is removed: a cancel up to here leaves an existing file as it
  // was.
  if (cancelRequested_) return;
  RemoveFile(file);
  if (writer.InitialiseAVI(file, static_cast<int16_t>(first.Width()), static_cast<int16_t>(first.Height()),
                           writer.FrameRate(), 1) != avi_result::kNoError) {
    ShowMessage("There was an error initialising the new AVI\r\n" + writer.LastError(), msgbox::kOKOnly);
    return;
  }

  progress_ = new DummyProgressForm(this);
  progress_->Progress()->setRange(0, std::max(total, 0));
  progress_->Progress()->setValue(0);
  // Keeps Start, End and OK from being used while messages run during the writing.
  setEnabled(false);
  progress_->Start("Please wait, creating AVI", this);
  // A window owned by a disabled one is disabled with it; its Cancel must stay usable.
  progress_->setEnabled(true);
  PumpMessages();
  std::string writeError;
  const bool written = WriteStills(writer, paths, writeError);
  // Runs after success, cancel and failure alike, before any message is shown. The form is then
  // unloaded and the window enabled again, so the user can act on what follows.
  writer.CloseAVI();
  if (progress_) progress_->Unload();
  progress_ = nullptr;
  setEnabled(true);
  if (!written) {
    ShowMessage("There was an error writing the AVI\r\n" + writeError, msgbox::kOKOnly);
    return;
  }
  if (services_.beep) services_.beep();
  else QApplication::beep();
  // Must be cleared before close(), or closeEvent would take this for a cancel and keep the window
  // open. Qt defers the deletion to the event loop, so the guard's own write at the end of the
  // call still reaches a live object.
  exporting_ = false;
  close();
}

// Returns false only for a failed write or the size limit, with the reason in writeError. A cancel
// breaks out and returns true, so Export then ends as it does after a full run, with the stills
// written so far.
bool PlaybackAVI::WriteStills(AVIWriter& writer, const std::vector<std::string>& paths, std::string& writeError) {
  int32_t count = 0;
  for (const std::string& path : paths) {
    if (!progress_ || progress_->Cancelled() || cancelRequested_) break;
    const int16_t result = writer.WriteJPGFromFile(path);
    // A still that cannot be read is passed over; a full disk or the size limit ends the file.
    if (result == avi_result::kWriteFailed || result == avi_result::kSizeLimit) {
      writeError = writer.LastError();
      return false;
    }
    // Counts stills handled, including those passed over. The bar is held at its maximum: with a
    // total of 40 and 45 paths it stays at 40 for the last five.
    ++count;
    if (progress_) progress_->Progress()->setValue(std::min(count, progress_->Progress()->maximum()));
    if (services_.afterStill) services_.afterStill(count);
    if (count % kStillsBetweenMessages == 0) PumpMessages();
  }
  return true;
}

}  // namespace vorlane
