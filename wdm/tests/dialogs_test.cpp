// The configuration dialogs on a scripted node: each applies its choice to the device, and the
// per-user lock keeps a second dialog from opening. No dialog runs a modal loop: the runner sets
// the widgets and closes it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>

#include "testpeers/qt_test_app.h"
#include "wdm/dialogs/qt_device_dialogs.h"
#include "wdm/tests/wdm_test_support.h"

namespace vorlane::testing {
namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

// Opens dialogs by id through DisplayConfigDialog on a capturing fake TV card and checks what
// reaches the node. A test puts a function in answer_; the host's runner calls it with the dialog
// in place of a modal loop, and its result stands for OK or Cancel. The runner also counts its
// calls and keeps the title, while warnings are collected, so a shown dialog can be told from a
// refused one. SetUp starts the capture, so one stream start is the count before any dialog
// applies a change.
class WdmDialogs : public WdmFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    // Set before any dialog opens, and inherited by the process the lock test starts, so both
    // sides use the same fresh runtime folder.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    FakeNodeScript tv;
    tv.card = "TV Card";
    tv.inputs = {{"Composite"}, {"Television", V4L2_INPUT_TYPE_TUNER, V4L2_STD_PAL | V4L2_STD_NTSC}};
    path_ = io_.AddNode(tv);
    DialogHost host;
    // The runner looks up answer_ and screenshot_ at each call, so a test can replace them after
    // the device has been made.
    host.run = [this](QDialog& dialog) {
      ++runs_;
      title_ = dialog.windowTitle();
      // VORLANE_WDM_SCREENSHOTS=folder keeps a picture of each dialog as the test shows it.
      if (const QString folder = qEnvironmentVariable("VORLANE_WDM_SCREENSHOTS"); !folder.isEmpty() && !screenshot_.isEmpty())
        dialog.grab().save(folder + "/" + screenshot_);
      // Without an answer the dialog counts as cancelled.
      return answer_ ? answer_(dialog) : int(QDialog::Rejected);
    };
    host.warn = [this](const QString& title, const QString& text) { warnings_.push_back(title + ": " + text); };
    MakeDevice(std::make_unique<QtDeviceDialogs>(host));
    Start("TV Card", {352, 288, 10});
  }

  QTemporaryDir runtime_;
  std::string path_;
  std::function<int(QDialog&)> answer_;
  QString screenshot_;
  int runs_ = 0;
  QString title_;
  std::vector<QString> warnings_;
};

// Type and object name must both match, so a widget of another class under the same name counts as
// missing. The failure message then gives the name.
template <class W>
W* Child(QDialog& dialog, const char* name) {
  W* widget = dialog.findChild<W*>(QString::fromUtf8(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

TEST_F(WdmDialogs, FrameRateOkRestartsAtTheNewRateAndCloseDoesNothing) {
  answer_ = [](QDialog&) { return int(QDialog::Rejected); };
  device_->DisplayConfigDialog(16);
  EXPECT_EQ(title_, "Video Capture Framerate");
  // Still only the start from SetUp: a cancelled dialog must not restart the capture.
  EXPECT_EQ(io_.State(path_).streamOns, 1);
  EXPECT_EQ(io_.State(path_).timePerFrame.denominator, 10u);

  screenshot_ = "wdm-frame-rate.png";
  answer_ = [](QDialog& dialog) {
    auto* box = Child<QLineEdit>(dialog, "rate");
    EXPECT_EQ(box->text(), "10");
    box->setText("15");
    return int(QDialog::Accepted);
  };
  device_->DisplayConfigDialog(16);
  const auto state = io_.State(path_);
  // One start from SetUp and one restart for the accepted rate.
  EXPECT_EQ(state.streamOns, 2);
  EXPECT_EQ(state.timePerFrame.denominator, 15u);
  StreamProperties stream;
  device_->GetStreamProperties(stream);
  EXPECT_EQ(stream.fps, 15);
}

TEST_F(WdmDialogs, SourceControlsApplyLiveAndCancelRestores) {
  screenshot_ = "wdm-video-source.png";
  // Cancel goes first so that OK starts from the original values. The other way round, brightness
  // would already be 40 and the cancelled round would restore 40, not 128.
  for (const bool ok : {false, true}) {
    answer_ = [&](QDialog& dialog) {
      // Changing the widget emits its signal, which writes to the node at once; that is why the
      // value can be checked before the dialog closes.
      Child<QSpinBox>(dialog, std::to_string(V4L2_CID_BRIGHTNESS).c_str())->setValue(40);
      Child<QCheckBox>(dialog, std::to_string(V4L2_CID_AUTO_WHITE_BALANCE).c_str())->setChecked(false);
      EXPECT_EQ(io_.State(path_).values[V4L2_CID_BRIGHTNESS], 40);  // live
      return int(ok ? QDialog::Accepted : QDialog::Rejected);
    };
    // Ids 1 and 4 both lead to the source dialog, so the two rounds cover both.
    device_->DisplayConfigDialog(ok ? 4 : 1);
    EXPECT_EQ(title_, "Video Source Configuration");
    auto values = io_.State(path_).values;
    EXPECT_EQ(values[V4L2_CID_BRIGHTNESS], ok ? 40 : 128);
    EXPECT_EQ(values[V4L2_CID_AUTO_WHITE_BALANCE], ok ? 0 : 1);
  }
}

TEST_F(WdmDialogs, FormatOkRestartsWithTheChosenFormat) {
  screenshot_ = "wdm-video-format.png";
  answer_ = [](QDialog& dialog) {
    auto* format = Child<QComboBox>(dialog, "format");
    format->setCurrentIndex(format->findData(QVariant::fromValue<uint32_t>(V4L2_PIX_FMT_MJPEG)));
    auto* size = Child<QComboBox>(dialog, "size");
    size->setCurrentIndex(size->findText("320 x 240"));
    Child<QSpinBox>(dialog, "rate")->setValue(5);
    auto* field = Child<QComboBox>(dialog, "field");
    EXPECT_TRUE(field->isHidden());  // a camera input has no fields to choose
    return int(QDialog::Accepted);
  };
  device_->DisplayConfigDialog(8);
  EXPECT_EQ(title_, "Video Format Configuration");
  const auto state = io_.State(path_);
  EXPECT_EQ(state.streamOns, 2);
  EXPECT_EQ(state.format.fmt.pix.pixelformat, V4L2_PIX_FMT_MJPEG);
  EXPECT_EQ(state.format.fmt.pix.width, 320u);
  EXPECT_EQ(state.timePerFrame.denominator, 5u);
  int32_t width = 0, height = 0;
  // The size the device reports has to follow the format chosen in the dialog, not stay at the 352
  // x 288 of SetUp.
  device_->GetVideoFrameSize(width, height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
}

TEST_F(WdmDialogs, InputAndTunerApplyInputStandardAndFrequency) {
  screenshot_ = "wdm-video-input.png";
  answer_ = [](QDialog& dialog) {
    auto* input = Child<QComboBox>(dialog, "input");
    // The input is switched before the standards are counted, because the list follows the chosen
    // input and only the television input has standards scripted.
    input->setCurrentIndex(1);
    auto* standard = Child<QComboBox>(dialog, "standard");
    EXPECT_EQ(standard->count(), 2);  // PAL and NTSC, not SECAM
    standard->setCurrentIndex(standard->findText("NTSC"));
    return int(QDialog::Accepted);
  };
  device_->DisplayConfigDialog(32);
  EXPECT_EQ(title_, "Video Input Configuration");
  auto state = io_.State(path_);
  EXPECT_EQ(state.input, 1u);
  EXPECT_EQ(state.standard, V4L2_STD_NTSC);
  // Changing the input must leave the capture running.
  EXPECT_TRUE(state.streaming);

  screenshot_ = "wdm-tv-tuner.png";
  answer_ = [](QDialog& dialog) {
    Child<QSpinBox>(dialog, "frequency")->setValue(3400);
    auto* standard = Child<QComboBox>(dialog, "standard");
    // The first dialog left the tuner input active with NTSC, so choosing PAL makes the change of
    // standard visible.
    standard->setCurrentIndex(standard->findText("PAL"));
    return int(QDialog::Accepted);
  };
  device_->DisplayConfigDialog(64);
  EXPECT_EQ(title_, "TV Tuner Configuration");
  state = io_.State(path_);
  EXPECT_EQ(state.frequency, 3400u);
  EXPECT_EQ(state.standard, V4L2_STD_PAL);
}

TEST_F(WdmDialogs, DisplayDialogAndOtherIdsShowNothing) {
  // No answer is needed: runs_ rises as soon as the runner is called, so 0 shows that none of
  // these ids got that far.
  for (int32_t id : {0, 2, 128, 256, 512}) device_->DisplayConfigDialog(id);
  EXPECT_EQ(runs_, 0);
}

TEST_F(WdmDialogs, AnotherProcessHoldingTheLockGetsTheMessage) {
  QProcess holder;
  holder.start(QString::fromUtf8(WDM_LOCK_HOLDER), {});
  ASSERT_TRUE(holder.waitForStarted());
  ASSERT_TRUE(holder.waitForReadyRead());
  // A started process may not have the lock yet, so the test waits for the line that says it does.
  ASSERT_EQ(holder.readLine().trimmed(), "held");

  // Accepts on purpose: were the dialog shown despite the lock, the run count would rise.
  answer_ = [](QDialog&) { return int(QDialog::Accepted); };
  device_->DisplayConfigDialog(16);
  EXPECT_EQ(runs_, 0);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0],
            "Vorlane Video Capture: The dialog box cannot be displayed, because an existing configuration dialog box "
            "is open elsewhere. Please close all other video device configuration dialogs and try again");
  EXPECT_EQ(io_.State(path_).streamOns, 1);

  // Closing its input lets the holder end. The test waits for its exit before trying again, so the
  // second call finds the lock free and the dialog runs.
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished());
  EXPECT_EQ(holder.exitCode(), 0);
  device_->DisplayConfigDialog(16);
  EXPECT_EQ(runs_, 1);
}

}  // namespace
}  // namespace vorlane::testing
