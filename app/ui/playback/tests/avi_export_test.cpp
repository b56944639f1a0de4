/*
 * Runs real exports from stills on disk to an AVI file and reads the result back with ffmpeg,
 * while the codec choice, save dialog and message boxes are scripted. AviExportTest puts its hooks
 * into the services, which the window takes when it is built, so a test adds its own hook before
 * OpenExport. OpenExport sets the markers, queues the dialog's answer and opens the export window;
 * Export then runs to its end within the call, and hooks act in the middle of it. The recorded
 * passes, beeps, log lines and messages tell how it ended.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>

#include "app/common/daily_log.h"
#include "app/ui/playback/tests/playback_window_fixture.h"
#include "avi/avi_writer_ui.h"
#include "avi/tests/ffmpeg_reader.h"

namespace vorlane::testing {
namespace {

// Takes the chooser's preset as it stands, or cancels.
class ScriptedChooser final : public AviWriterUi {
 public:
  bool accept = true;
  std::vector<std::string> presets;
  bool ChooseCodec(CompressorChoice& choice, int16_t&) override {
    // Recorded before the answer, so a cancelled choice is counted too; choice itself is left as
    // it came.
    presets.push_back(choice.fourCC);
    return accept;
  }
  void AboutBox() override {}
};

class AviExportTest : public PlaybackWindowTest {
 protected:
  AviExportTest() {
    services.avi.chooser = &chooser;
    services.avi.log = [this](const std::string& line) { logLines.push_back(line); };
    services.avi.beep = [this] { ++beeps; };
    services.avi.pumpMessages = [this] {
      // Passes outside a running export have no progress window and are not recorded; the value is
      // read before events run, so a pass that delivers Cancel still counts.
      if (window && window->AviWindow() && window->AviWindow()->Progress())
        passes.push_back(window->AviWindow()->Progress()->Progress()->value());
      QCoreApplication::processEvents();
    };
    settings.TimespanAVIFrameRate = 5;
  }

  // Opens the export window on stills first..last of names, the target chosen in the save dialog.
  PlaybackAVI& OpenExport(const std::vector<std::string>& names, size_t first, size_t last, const std::string& target) {
    PlaybackWindow& w = Open();
    // The markers take the name without its first seven characters.
    w.Playback().SetStartMarkerTime(QString::fromStdString(names[first].substr(7)));
    w.Playback().SetStopMarkerTime(QString::fromStdString(names[last].substr(7)));
    FileDialogAnswer answer;
    answer.accepted = true;
    answer.files = {target};
    answer.filterIndex = 1;
    // Queued ahead because the dialog opens inside Export; an export that stops earlier leaves it
    // unused.
    dialogs.QueueFile(answer);
    w.ButtonClick("video");
    exportWindow = w.AviWindow();
    return *exportWindow;
  }
  ReadBack Read(const std::string& path) { return ReadWithFfmpeg(path, home.Path()); }
  static Bytes Contents(const std::string& path) {
    Bytes bytes;
    ReadFileBytes(path, bytes);
    return bytes;
  }
  bool ExportWindowClosed() {
    // Deferred deletion would otherwise wait for control to return to an event loop, which a test
    // does not have.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return exportWindow.isNull();
  }

  ScriptedChooser chooser;
  std::vector<std::string> logLines;
  std::vector<int> passes;
  int beeps = 0;
  QPointer<PlaybackAVI> exportWindow;
};

TEST_F(AviExportTest, FortyFiveStillsBecomeFortyFiveMotionJpegFrames) {
  const std::vector<std::string> names = AddStills(45);
  const std::string target = home / "range.avi";
  PlaybackAVI& avi = OpenExport(names, 0, 44, target);
  EXPECT_EQ(avi.windowTitle(), "Vorlane AVI Generator");
  const QDateTime started = QFileInfo(QString::fromStdString(folders.StillsFolder + names[0])).lastModified();
  EXPECT_EQ(avi.StartTime().text(), FormatLogDateTime(started, QLocale::system()));
  EXPECT_FALSE(avi.EndTime().text().isEmpty());
  // right() is the last column inside the frame, so the next one is the first free column.
  EXPECT_EQ(avi.pos().x(), window->frameGeometry().right() + 1);

  avi.Export();
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  const FileDialogRequest& save = dialogs.Requests()[0];
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.title, "Save video as");
  EXPECT_EQ(save.defaultExtension, "avi");
  EXPECT_TRUE(save.overwritePrompt);
  ASSERT_EQ(save.filters.size(), 2u);
  EXPECT_EQ(save.filters[0].patterns, "*.avi");

  EXPECT_EQ(chooser.presets, std::vector<std::string>{"iv32"});
  // The setting keeps the user's iv32 although the file falls back to Motion JPEG, as the log line
  // and the codec read back show.
  EXPECT_EQ(settings.TimespanAVIOptions.substr(0, 4), "iv32");
  // Messages are pumped at stills 0, 20 and 40 of the 45.
  EXPECT_EQ(passes, (std::vector<int>{0, 20, 40}));
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(messages.Requests().empty());
  ASSERT_FALSE(logLines.empty());
  EXPECT_EQ(logLines[0], "AVI codec \"iv32\" is not available: writing Motion JPEG");
  const ReadBack file = Read(target);
  EXPECT_TRUE(file.problems.empty()) << file.problems[0];
  EXPECT_EQ(file.codec, "mjpeg");
  EXPECT_EQ(file.width, 64);
  EXPECT_EQ(file.readFrames, 45);
  EXPECT_TRUE(ExportWindowClosed());
}

TEST_F(AviExportTest, CancelIsSeenAtTheNextMessagePassAndKeepsAValidFile) {
  const std::vector<std::string> names = AddStills(45);
  const std::string target = home / "cancelled.avi";
  // The user presses Cancel while the 10th still is written.
  services.avi.afterStill = [this](int32_t count) {
    if (count != 10) return;
    QDialog* progress = window->AviWindow()->Progress();
    // Queued, the reject waits for the next message pass; that comes at 20, so ten more stills are
    // written after the click.
    QMetaObject::invokeMethod(progress, [progress] { progress->reject(); }, Qt::QueuedConnection);
  };
  PlaybackAVI& avi = OpenExport(names, 0, 44, target);
  avi.Export();
  EXPECT_EQ(passes, (std::vector<int>{0, 20}));
  EXPECT_EQ(beeps, 1);
  const ReadBack file = Read(target);
  EXPECT_TRUE(file.problems.empty()) << file.problems[0];
  EXPECT_EQ(file.readFrames, 20);
  EXPECT_TRUE(ExportWindowClosed());
}

TEST_F(AviExportTest, ClosingThePlaybackWindowDuringTheExportCancelsItAndWaits) {
  const std::vector<std::string> names = AddStills(30);
  const std::string target = home / "interrupted.avi";
  // Starts true so that the test fails if the hook never runs.
  bool closed = true;
  services.avi.afterStill = [this, &closed](int32_t count) {
    // close() reaches closeEvent directly, with no message pass between, so the export stops at
    // exactly 3 stills and the close is refused.
    if (count == 3) closed = window->close();
  };
  PlaybackAVI& avi = OpenExport(names, 0, 29, target);
  avi.Export();
  EXPECT_FALSE(closed);
  const ReadBack file = Read(target);
  EXPECT_TRUE(file.problems.empty()) << file.problems[0];
  EXPECT_EQ(file.readFrames, 3);
  EXPECT_TRUE(ExportWindowClosed());
  EXPECT_TRUE(window->close());
}

TEST_F(AviExportTest, WithoutAnEndMarkerNoDialogOpens) {
  const std::vector<std::string> names = AddStills(3);
  PlaybackAVI& avi = OpenExport(names, 0, 2, home / "never.avi");
  // Cleared while the export window is open, so the text has to follow the marker.
  window->Playback().SetStopMarkerTime("");
  EXPECT_TRUE(avi.EndTime().text().isEmpty());
  avi.Export();
  ASSERT_EQ(messages.Requests().size(), 1u);
  EXPECT_EQ(messages.Requests()[0].prompt, "You need to select the start and end markers");
  EXPECT_TRUE(dialogs.Requests().empty());
  EXPECT_TRUE(chooser.presets.empty());
}

TEST_F(AviExportTest, ACancelledChooserTouchesNoFileAndStoresNoOptions) {
  const std::vector<std::string> names = AddStills(5);
  const std::string target = home / "kept.avi";
  // The old content shows whether the target was touched, since writing a video there would
  // replace it.
  WriteFileBytes(target, Bytes{'o', 'l', 'd'});
  chooser.accept = false;
  PlaybackAVI& avi = OpenExport(names, 0, 4, target);
  avi.Export();
  EXPECT_EQ(Contents(target), (Bytes{'o', 'l', 'd'}));
  // Options are stored only after the chooser is accepted.
  EXPECT_TRUE(settings.TimespanAVIOptions.empty());
  EXPECT_TRUE(messages.Requests().empty());
  EXPECT_TRUE(avi.isVisible());
  EXPECT_EQ(beeps, 0);
}

TEST_F(AviExportTest, AnUndecodableFirstStillLeavesTheTargetAlone) {
  const std::vector<std::string> names = AddStills(5);
  // The bytes are no picture, so initialising fails on the first still; the target must not have
  // been overwritten by then.
  WriteFileBytes(folders.StillsFolder + names[0], Bytes{'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'});
  const std::string target = home / "kept.avi";
  WriteFileBytes(target, Bytes{'o', 'l', 'd'});
  PlaybackAVI& avi = OpenExport(names, 0, 4, target);
  avi.Export();
  EXPECT_EQ(Contents(target), (Bytes{'o', 'l', 'd'}));
  ASSERT_EQ(messages.Requests().size(), 1u);
  const std::string& prompt = messages.Requests()[0].prompt;
  EXPECT_EQ(prompt.find("There was an error initialising the new AVI\r\n"), 0u) << prompt;
  // Some reason must follow the heading; its wording is left open.
  EXPECT_GT(prompt.size(), std::string("There was an error initialising the new AVI\r\n").size());
  EXPECT_TRUE(avi.isVisible());
  EXPECT_EQ(beeps, 0);
}

TEST_F(AviExportTest, AnUnwritableFolderGivesTheWritersTextAndKeepsTheWindow) {
  const std::vector<std::string> names = AddStills(3);
  PlaybackAVI& avi = OpenExport(names, 0, 2, home / "no such folder/video.avi");
  avi.Export();
  ASSERT_EQ(messages.Requests().size(), 1u);
  EXPECT_EQ(messages.Requests()[0].prompt,
            "There was an error initialising the new AVI\r\nFailed to open AVI File for writing");
  EXPECT_TRUE(avi.isVisible());
  // A failed start has to give the window back enabled, so the user can pick another target.
  EXPECT_TRUE(avi.isEnabled());
  EXPECT_EQ(beeps, 0);
}

TEST_F(AviExportTest, TheSizeLimitEndsTheFileValidAndShorterWithTheWriteMessage) {
  const std::vector<std::string> names = AddStills(45);
  // Low enough to be hit before the 45th still.
  services.avi.prepareWriter = [](AVIWriter& writer) { writer.SetFileSizeLimit(20000); };
  const std::string target = home / "limited.avi";
  PlaybackAVI& avi = OpenExport(names, 0, 44, target);
  avi.Export();
  ASSERT_EQ(messages.Requests().size(), 1u);
  EXPECT_EQ(messages.Requests()[0].prompt, "There was an error writing the AVI\r\nAVI file size limit reached");
  // A write failure ends without the beep, unlike a cancelled export, which still beeps once.
  EXPECT_EQ(beeps, 0);
  const ReadBack file = Read(target);
  EXPECT_TRUE(file.problems.empty()) << file.problems[0];
  // The count depends on how small the frames compress, so only its bounds are checked.
  EXPECT_GT(file.readFrames, 0);
  EXPECT_LT(file.readFrames, 45);
}

TEST_F(AviExportTest, MovingTheMarkersDuringTheExportChangesNoFrame) {
  const std::vector<std::string> names = AddStills(45);
  const std::string target = home / "fixed.avi";
  services.avi.afterStill = [this, &names](int32_t count) {
    if (count != 5) return;
    // Stills 30 to 32 would give a different count if the range were read again, so 45 frames show
    // that it was fixed before writing.
    window->Playback().SetStartMarkerTime(QString::fromStdString(names[30].substr(7)));
    window->Playback().SetStopMarkerTime(QString::fromStdString(names[32].substr(7)));
  };
  PlaybackAVI& avi = OpenExport(names, 0, 44, target);
  avi.Export();
  const ReadBack file = Read(target);
  EXPECT_TRUE(file.problems.empty()) << file.problems[0];
  EXPECT_EQ(file.readFrames, 45);
}

}  // namespace
}  // namespace vorlane::testing
